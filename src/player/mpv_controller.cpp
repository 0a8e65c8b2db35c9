#include "player/mpv_controller.h"

#include "player/media_request.h"
#include "player/media_time.h"
#include "player/mpv_library.h"
#include "player/mpv_properties.h"
#include "player/player_log.h"

#include <QByteArray>
#include <QPointer>
#include <QVariantMap>
#include <mpv/client.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace kivelo {

namespace {

// reply_userdata of observed properties: which cached value a change event updates.
enum ObservedProperty : std::uint64_t {
    ObservePause = 1,
    ObserveTimePos,
    ObserveDuration,
    ObserveVolume,
    ObserveMute,
    ObserveSpeed,
    ObservePausedForCache,
    ObserveCacheBufferingState,
    ObserveTrackList,
    ObserveEofReached,
    ObserveIdleActive,
    ObserveSubText,
    ObserveAidChoice,
    ObserveSidChoice,
};

// reply_userdata of requests: the kind in the high half, the open() generation in the
// low half, so replies to a superseded open are recognised and dropped.
enum ReplyKind : std::uint64_t {
    ReplyOther = 1,
    ReplyHeaders = 2,
    ReplyLoadfile = 3,
};
constexpr std::uint64_t replyKind(std::uint64_t tag)
{
    return tag >> 32;
}
constexpr std::uint32_t replyGeneration(std::uint64_t tag)
{
    return std::uint32_t(tag);
}

qint64 secondsToMs(const mpv_event_property &property)
{
    if (property.format != MPV_FORMAT_DOUBLE)
        return 0;
    return mediaMsFromSeconds(*static_cast<const double *>(property.data));
}

bool flagValue(const mpv_event_property &property)
{
    return property.format == MPV_FORMAT_FLAG && *static_cast<const int *>(property.data) != 0;
}

double doubleValue(const mpv_event_property &property, double fallback)
{
    return property.format == MPV_FORMAT_DOUBLE ? *static_cast<const double *>(property.data)
                                                : fallback;
}

const mpv_node *mapValue(const mpv_node &map, const char *key)
{
    if (map.format != MPV_FORMAT_NODE_MAP || !map.u.list)
        return nullptr;
    for (int i = 0; i < map.u.list->num; ++i) {
        if (std::strcmp(map.u.list->keys[i], key) == 0)
            return &map.u.list->values[i];
    }
    return nullptr;
}

QString nodeString(const mpv_node *node)
{
    return node && node->format == MPV_FORMAT_STRING ? QString::fromUtf8(node->u.string)
                                                     : QString();
}

QVariantList tracksFromNode(const mpv_event_property &property)
{
    QVariantList tracks;
    if (property.format != MPV_FORMAT_NODE)
        return tracks;
    const auto &list = *static_cast<const mpv_node *>(property.data);
    if (list.format != MPV_FORMAT_NODE_ARRAY || !list.u.list)
        return tracks;
    for (int i = 0; i < list.u.list->num; ++i) {
        const mpv_node &entry = list.u.list->values[i];
        const mpv_node *id = mapValue(entry, mpv::track::id);
        const mpv_node *selected = mapValue(entry, mpv::track::selected);
        if (!id || id->format != MPV_FORMAT_INT64)
            continue;
        tracks.append(QVariantMap{
            {QStringLiteral("id"), int(id->u.int64)},
            {QStringLiteral("type"), nodeString(mapValue(entry, mpv::track::type))},
            {QStringLiteral("title"), nodeString(mapValue(entry, mpv::track::title))},
            {QStringLiteral("lang"), nodeString(mapValue(entry, mpv::track::lang))},
            {QStringLiteral("codec"), nodeString(mapValue(entry, mpv::track::codec))},
            {QStringLiteral("selected"),
             selected && selected->format == MPV_FORMAT_FLAG && selected->u.flag != 0},
        });
    }
    return tracks;
}

// Subtitles made of pictures (DVD, Blu-ray, DVB, DivX) have no text to give: the engine
// draws those itself.
bool isBitmapSubtitleCodec(const QString &codec)
{
    static const QStringList bitmapCodecs{
        QStringLiteral("dvd_subtitle"), QStringLiteral("hdmv_pgs_subtitle"),
        QStringLiteral("dvb_subtitle"), QStringLiteral("xsub"), QStringLiteral("dvb_teletext")};
    return bitmapCodecs.contains(codec);
}

bool selectedSubtitleIsBitmap(const QVariantList &tracks)
{
    for (const QVariant &track : tracks) {
        const QVariantMap map = track.toMap();
        if (map.value(QStringLiteral("type")).toString() == QLatin1String("sub") &&
            map.value(QStringLiteral("selected")).toBool())
            return isBitmapSubtitleCodec(map.value(QStringLiteral("codec")).toString());
    }
    return false;
}

int selectedTrack(const QVariantList &tracks, const QString &type)
{
    for (const QVariant &track : tracks) {
        const QVariantMap map = track.toMap();
        if (map.value(QStringLiteral("type")).toString() == type &&
            map.value(QStringLiteral("selected")).toBool())
            return map.value(QStringLiteral("id")).toInt();
    }
    return 0;
}

// Assigns and reports whether the value changed, for the "emit on change" pattern.
template <typename T> bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

MpvController::MpvController(QObject *parent) : QObject(parent)
{
    // mpv reads and writes numbers with the C library; a locale with a decimal comma
    // would garble every fractional option and property.
    std::setlocale(LC_NUMERIC, "C");

    mpv_handle *raw = mpvApi() ? mpvApi()->create() : nullptr;
    if (!raw) {
        qCWarning(lcPlayer) << "mpv could not be created";
        return;
    }
    MpvHandlePtr mpv(raw, [](mpv_handle *handle) { mpvApi()->terminate_destroy(handle); });

    using namespace mpv;
    const std::pair<const char *, const char *> options[] = {
        {option::config, value::no},
        {option::loadScripts, value::no},
        {option::ytdl, value::no},
        {option::vo, value::libmpv},
        {option::inputDefaultBindings, value::no},
        {option::inputVoKeyboard, value::no},
        {option::osc, value::no},
        {option::terminal, value::no},
        // Software decoding only, so no hardware interop needs probing either.
        {option::hwdec, value::no},
        {option::gpuHwdecInterop, value::no},
        // The application draws subtitles and every message itself.
        {option::subVisibility, value::no},
        {option::secondarySubVisibility, value::no},
        {option::osdLevel, "0"},
        // Scaling with low filter quality: one pass from the decoded picture to the
        // output, which costs a fraction of the default chain where OpenGL runs in
        // software and looks the same at the sizes a window shows.
        {option::gpuDumbMode, value::yes},
        // Stay on the last frame at the end instead of unloading the file, so the end
        // is seen as a paused player at the end of a known duration.
        {option::keepOpen, value::yes},
        {option::idle, value::yes},
        // Without a sound device, play on silently rather than drop the audio track: the
        // clock keeps running and the tracks stay selectable.
        {option::audioFallbackToNull, value::yes},
    };
    for (const auto &[name, optionValue] : options) {
        const int error = mpvApi()->set_option_string(raw, name, optionValue);
        if (error < 0)
            qCWarning(lcPlayer) << "mpv option" << name
                                << "refused:" << mpvApi()->error_string(error);
    }
    if (const int error = mpvApi()->initialize(raw); error < 0) {
        qCWarning(lcPlayer) << "mpv could not be initialised:" << mpvApi()->error_string(error);
        return;
    }

    const std::pair<ObservedProperty, std::pair<const char *, mpv_format>> observed[] = {
        {ObservePause, {property::pause, MPV_FORMAT_FLAG}},
        {ObserveTimePos, {property::timePos, MPV_FORMAT_DOUBLE}},
        {ObserveDuration, {property::duration, MPV_FORMAT_DOUBLE}},
        {ObserveVolume, {property::volume, MPV_FORMAT_DOUBLE}},
        {ObserveMute, {property::mute, MPV_FORMAT_FLAG}},
        {ObserveSpeed, {property::speed, MPV_FORMAT_DOUBLE}},
        {ObservePausedForCache, {property::pausedForCache, MPV_FORMAT_FLAG}},
        {ObserveCacheBufferingState, {property::cacheBufferingState, MPV_FORMAT_INT64}},
        {ObserveTrackList, {property::trackList, MPV_FORMAT_NODE}},
        {ObserveEofReached, {property::eofReached, MPV_FORMAT_FLAG}},
        {ObserveIdleActive, {property::idleActive, MPV_FORMAT_FLAG}},
        {ObserveSubText, {property::subText, MPV_FORMAT_STRING}},
        {ObserveAidChoice, {property::aidChoice, MPV_FORMAT_STRING}},
        {ObserveSidChoice, {property::sidChoice, MPV_FORMAT_STRING}},
    };
    for (const auto &[id, nameAndFormat] : observed)
        mpvApi()->observe_property(raw, id, nameAndFormat.first, nameAndFormat.second);
    mpvApi()->request_log_messages(raw, "warn");

    m_mpv = std::move(mpv);
    mpvApi()->set_wakeup_callback(raw, &MpvController::onWakeup, this);
}

MpvController::~MpvController()
{
    if (!m_mpv)
        return;
    // mpv calls the wakeup callback under a lock that this takes too: once it returns,
    // no call into this object is running or will start.
    mpvApi()->set_wakeup_callback(m_mpv.get(), nullptr, nullptr);
    // The core may outlive this object until the render thread has freed its context;
    // stop the file now so nothing is heard or fetched meanwhile.
    sendCommand({mpv::command::stop});
    m_mpv.reset();
}

void MpvController::onWakeup(void *context)
{
    // Called on one of mpv's threads: only queue the drain, and only once per batch.
    auto *self = static_cast<MpvController *>(context);
    if (!self->m_drainQueued.exchange(true))
        QMetaObject::invokeMethod(self, &MpvController::drainEvents, Qt::QueuedConnection);
}

void MpvController::drainEvents()
{
    // Cleared first: an event queued while draining queues a new drain.
    m_drainQueued.store(false);
    QPointer<MpvController> self(this);
    while (self && m_mpv) {
        const mpv_event *event = mpvApi()->wait_event(m_mpv.get(), 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        // Listeners delete the item with deleteLater(); should one delete it at once, the
        // loop at least stops before touching the next event.
        handleEvent(*event);
    }
}

void MpvController::handleEvent(const mpv_event &event)
{
    switch (event.event_id) {
    case MPV_EVENT_PROPERTY_CHANGE:
        handlePropertyChange(event.reply_userdata,
                             *static_cast<const mpv_event_property *>(event.data));
        break;
    case MPV_EVENT_SET_PROPERTY_REPLY:
    case MPV_EVENT_COMMAND_REPLY:
        handleReply(event);
        break;
    case MPV_EVENT_START_FILE: {
        const auto *start = static_cast<const mpv_event_start_file *>(event.data);
        m_engineEntry = EngineEntry{start->playlist_entry_id};
        followEngineEntry();
        break;
    }
    case MPV_EVENT_FILE_LOADED:
        m_engineEntry.loaded = true;
        followEngineEntry();
        break;
    case MPV_EVENT_PLAYBACK_RESTART:
        m_engineEntry.restarted = true;
        followEngineEntry();
        break;
    case MPV_EVENT_END_FILE: {
        const auto *end = static_cast<const mpv_event_end_file *>(event.data);
        if (end->playlist_entry_id == m_engineEntry.id) {
            m_engineEntry.ended = true;
            m_engineEntry.endError = end->reason == MPV_END_FILE_REASON_ERROR ? end->error : 0;
            if (end->reason == MPV_END_FILE_REASON_ERROR && m_engineEntry.endError == 0)
                m_engineEntry.endError = MPV_ERROR_GENERIC;
        }
        followEngineEntry();
        break;
    }
    case MPV_EVENT_LOG_MESSAGE: {
        const auto *message = static_cast<const mpv_event_log_message *>(event.data);
        const QString text = QString::fromUtf8(message->text).trimmed();
        if (message->log_level <= MPV_LOG_LEVEL_ERROR)
            qCWarning(lcPlayer).noquote() << "mpv" << message->prefix << text;
        else
            qCInfo(lcPlayer).noquote() << "mpv" << message->prefix << text;
        break;
    }
    default:
        break;
    }
}

void MpvController::handleReply(const mpv_event &event)
{
    const std::uint64_t tag = event.reply_userdata;
    if (event.error < 0)
        qCInfo(lcPlayer) << "mpv request failed:" << mpvApi()->error_string(event.error);
    if (replyGeneration(tag) != m_openGeneration)
        return; // belongs to an open that was replaced since

    if (replyKind(tag) == ReplyHeaders && m_phase == Phase::SettingHeaders) {
        // Loading without the headers beats not loading: a server that does not need
        // them still plays.
        if (event.error < 0)
            qCWarning(lcPlayer) << "request headers not set:"
                                << mpvApi()->error_string(event.error);
        sendLoadfile();
    } else if (replyKind(tag) == ReplyLoadfile && m_phase == Phase::Loading) {
        if (event.error < 0) {
            m_phase = Phase::Idle;
            updateDerivedState();
            emit playbackFailed(QString::fromUtf8(mpvApi()->error_string(event.error)));
            return;
        }
        const auto *reply = static_cast<const mpv_event_command *>(event.data);
        if (const mpv_node *entry = mapValue(reply->result, "playlist_entry_id");
            entry && entry->format == MPV_FORMAT_INT64)
            m_currentEntryId = entry->u.int64;
        followEngineEntry();
    }
}

void MpvController::handlePropertyChange(std::uint64_t id, const mpv_event_property &property)
{
    switch (id) {
    case ObservePause:
        if (assign(m_pause, flagValue(property)))
            emit pausedChanged();
        break;
    case ObserveTimePos:
        if (assign(m_positionMs, secondsToMs(property)))
            emit positionChanged();
        break;
    case ObserveDuration:
        if (assign(m_durationMs, secondsToMs(property)))
            emit durationChanged();
        break;
    case ObserveVolume:
        if (assign(m_volume, doubleValue(property, m_volume)))
            emit volumeChanged();
        break;
    case ObserveMute:
        if (assign(m_mute, flagValue(property)))
            emit mutedChanged();
        break;
    case ObserveSpeed:
        if (assign(m_speed, doubleValue(property, m_speed)))
            emit speedChanged();
        break;
    case ObservePausedForCache:
        m_pausedForCache = flagValue(property);
        break;
    case ObserveCacheBufferingState: {
        const int percent = property.format == MPV_FORMAT_INT64
                                ? int(std::clamp<std::int64_t>(
                                      *static_cast<const std::int64_t *>(property.data), 0, 100))
                                : 0;
        if (assign(m_bufferingPercent, percent))
            emit bufferingPercentChanged();
        break;
    }
    case ObserveTrackList: {
        QVariantList tracks = tracksFromNode(property);
        if (tracks == m_tracks)
            break;
        m_tracks = std::move(tracks);
        m_audioTrack = selectedTrack(m_tracks, QStringLiteral("audio"));
        m_subtitleTrack = selectedTrack(m_tracks, QStringLiteral("sub"));
        // The application draws text subtitles from "sub-text"; picture subtitles have no
        // text, so for them the engine's own drawing is turned on, and off again for text.
        if (const bool bitmap = selectedSubtitleIsBitmap(m_tracks);
            bitmap != m_engineDrawsSubtitles) {
            m_engineDrawsSubtitles = bitmap;
            sendFlag(mpv::option::subVisibility, bitmap);
        }
        if (const int video = selectedTrack(m_tracks, QStringLiteral("video")); video > 0)
            m_lastVideoTrack = video;
        emit tracksChanged();
        break;
    }
    case ObserveEofReached:
        if (assign(m_eofReached, flagValue(property)))
            emit eofReachedChanged();
        break;
    case ObserveIdleActive:
        m_idleActive = flagValue(property);
        break;
    case ObserveAidChoice:
    case ObserveSidChoice: {
        QString choice = property.format == MPV_FORMAT_STRING
                             ? QString::fromUtf8(*static_cast<char *const *>(property.data))
                             : QString::fromLatin1(mpv::value::autoChoice);
        if (assign(id == ObserveAidChoice ? m_audioChoice : m_subtitleChoice, choice))
            emit tracksChanged();
        break;
    }
    case ObserveSubText: {
        const QString text = property.format == MPV_FORMAT_STRING
                                 ? QString::fromUtf8(*static_cast<char *const *>(property.data))
                                 : QString();
        if (assign(m_subtitleText, text))
            emit subtitleTextChanged();
        break;
    }
    default:
        break;
    }
    updateDerivedState();
}

void MpvController::followEngineEntry()
{
    // Only the entry of the file opened last moves the phase; events of a replaced file
    // (which still arrive after open()) are not about what the user is waiting for.
    if (m_currentEntryId == 0 || m_engineEntry.id != m_currentEntryId) {
        updateDerivedState();
        return;
    }
    if (m_engineEntry.ended && (m_phase == Phase::Loading || m_phase == Phase::Loaded)) {
        m_phase = Phase::Idle;
        m_pendingSeekMs.reset();
        updateDerivedState();
        if (m_engineEntry.endError < 0) {
            const QString reason =
                QString::fromUtf8(mpvApi()->error_string(m_engineEntry.endError));
            qCWarning(lcPlayer) << "playback failed:" << reason;
            emit playbackFailed(reason);
        }
        return;
    }
    if (m_engineEntry.loaded && m_phase == Phase::Loading) {
        m_phase = Phase::Loaded;
        // mpv refuses seeks before the file is loaded; the one asked for meanwhile is made now.
        if (m_pendingSeekMs) {
            sendSeek(*m_pendingSeekMs);
            m_pendingSeekMs.reset();
        }
        updateDerivedState();
        emit fileLoaded();
        return;
    }
    updateDerivedState();
}

void MpvController::updateDerivedState()
{
    const bool playing = m_phase == Phase::Loaded && !m_pause && !m_eofReached && !m_idleActive;
    const bool buffering =
        m_phase == Phase::WaitingForRenderer || m_phase == Phase::SettingHeaders ||
        m_phase == Phase::Loading ||
        (m_phase == Phase::Loaded && (!m_engineEntry.restarted || m_pausedForCache));
    if (assign(m_playing, playing))
        emit playingChanged();
    if (assign(m_buffering, buffering))
        emit bufferingChanged();
}

std::uint64_t MpvController::replyTag(std::uint64_t kind) const
{
    return (kind << 32) | m_openGeneration;
}

void MpvController::setRendererReady()
{
    const bool hadRenderer = m_hadRenderer;
    m_rendererReady = true;
    m_hadRenderer = true;
    if (m_phase == Phase::WaitingForRenderer) {
        sendHeaders();
    } else if (hadRenderer && m_phase == Phase::Loaded) {
        // Freeing the previous render context made mpv drop the video track (the audio
        // played on); select it again for the new one.
        if (m_lastVideoTrack > 0)
            setTrack(mpv::property::vid, m_lastVideoTrack);
    }
}

void MpvController::setRendererGone()
{
    m_rendererReady = false;
}

void MpvController::open(const QString &address, const QStringList &headers)
{
    if (!m_mpv)
        return;
    ++m_openGeneration;
    m_currentEntryId = 0;
    m_pendingSeekMs.reset();
    m_pendingOpen.reset();

    const std::optional<QString> target = mediaTargetForAddress(address);
    if (!target) {
        qCWarning(lcPlayer)
            << "refused to open an address that is neither http(s) nor a local file";
        sendCommand({mpv::command::stop});
        m_phase = Phase::Idle;
        updateDerivedState();
        emit playbackFailed(QStringLiteral("unsupported address"));
        return;
    }
    m_pendingOpen = PendingOpen{*target, sanitizedHeaderFields(headers)};
    if (!m_rendererReady) {
        m_phase = Phase::WaitingForRenderer;
        updateDerivedState();
        return;
    }
    sendHeaders();
}

void MpvController::sendHeaders()
{
    if (!m_pendingOpen)
        return;
    // Set on every open, also to an empty list, so headers of an earlier address are not
    // sent to the next one. As a node list, a value may hold commas without escaping.
    std::vector<QByteArray> storage;
    storage.reserve(m_pendingOpen->headerFields.size());
    for (const QString &field : m_pendingOpen->headerFields)
        storage.push_back(field.toUtf8());
    std::vector<mpv_node> values(storage.size());
    for (std::size_t i = 0; i < storage.size(); ++i) {
        values[i].format = MPV_FORMAT_STRING;
        values[i].u.string = storage[i].data();
    }
    mpv_node_list list{int(values.size()), values.data(), nullptr};
    mpv_node node;
    node.format = MPV_FORMAT_NODE_ARRAY;
    node.u.list = &list;

    m_phase = Phase::SettingHeaders;
    updateDerivedState();
    // The request is copied at once; the reply says when it took effect, and only then is
    // the file loaded (asynchronous requests may otherwise run in any order).
    mpvApi()->set_property_async(m_mpv.get(), replyTag(ReplyHeaders), mpv::option::httpHeaderFields,
                                 MPV_FORMAT_NODE, &node);
}

void MpvController::sendLoadfile()
{
    if (!m_pendingOpen)
        return;
    const QByteArray target = m_pendingOpen->target.toUtf8();
    m_pendingOpen.reset();
    // An argument list, never a command string: the address cannot add commands or flags.
    const char *args[] = {mpv::command::loadfile, target.constData(), mpv::value::replace, nullptr};
    m_phase = Phase::Loading;
    updateDerivedState();
    mpvApi()->command_async(m_mpv.get(), replyTag(ReplyLoadfile), args);
}

void MpvController::sendSeek(qint64 positionMs)
{
    const QByteArray seconds = QByteArray::number(double(positionMs) / 1000.0, 'f', 3);
    const char *args[] = {mpv::command::seek, seconds.constData(), mpv::value::absoluteExact,
                          nullptr};
    mpvApi()->command_async(m_mpv.get(), replyTag(ReplyOther), args);
}

void MpvController::sendFlag(const char *property, bool value)
{
    int flag = value ? 1 : 0;
    mpvApi()->set_property_async(m_mpv.get(), replyTag(ReplyOther), property, MPV_FORMAT_FLAG,
                                 &flag);
}

void MpvController::sendDouble(const char *property, double value)
{
    mpvApi()->set_property_async(m_mpv.get(), replyTag(ReplyOther), property, MPV_FORMAT_DOUBLE,
                                 &value);
}

void MpvController::sendString(const char *property, const char *value)
{
    mpvApi()->set_property_async(m_mpv.get(), replyTag(ReplyOther), property, MPV_FORMAT_STRING,
                                 &value);
}

void MpvController::sendCommand(std::initializer_list<const char *> args)
{
    std::vector<const char *> argv(args);
    argv.push_back(nullptr);
    mpvApi()->command_async(m_mpv.get(), replyTag(ReplyOther), argv.data());
}

void MpvController::play()
{
    if (m_mpv)
        sendFlag(mpv::property::pause, false);
}

void MpvController::pause()
{
    if (m_mpv)
        sendFlag(mpv::property::pause, true);
}

void MpvController::seekTo(qint64 positionMs)
{
    if (!m_mpv)
        return;
    positionMs = std::max<qint64>(positionMs, 0);
    switch (m_phase) {
    case Phase::Loaded:
        sendSeek(positionMs);
        break;
    case Phase::WaitingForRenderer:
    case Phase::SettingHeaders:
    case Phase::Loading:
        m_pendingSeekMs = positionMs;
        break;
    case Phase::Idle:
        break;
    }
}

void MpvController::setSpeed(double speed)
{
    if (!m_mpv || !std::isfinite(speed) || speed <= 0)
        return;
    sendDouble(mpv::property::speed, speed);
}

void MpvController::setVolume(double volume)
{
    if (!m_mpv || !std::isfinite(volume))
        return;
    sendDouble(mpv::property::volume, std::clamp(volume, 0.0, 100.0));
}

void MpvController::setMuted(bool muted)
{
    if (m_mpv)
        sendFlag(mpv::property::mute, muted);
}

void MpvController::setTrack(const char *property, int id)
{
    if (!m_mpv)
        return;
    if (id <= 0) {
        sendString(property, mpv::value::no);
        return;
    }
    std::int64_t value = id;
    mpvApi()->set_property_async(m_mpv.get(), replyTag(ReplyOther), property, MPV_FORMAT_INT64,
                                 &value);
}

void MpvController::setAudioTrack(int id)
{
    setTrack(mpv::property::aid, id);
}

void MpvController::setSubtitleTrack(int id)
{
    setTrack(mpv::property::sid, id);
}

void MpvController::setAudioTrackAuto()
{
    if (m_mpv)
        sendString(mpv::property::aid, mpv::value::autoChoice);
}

void MpvController::setBrightness(double offset)
{
    if (!m_mpv || !std::isfinite(offset))
        return;
    // The engine adds brightness / 100 to red, green and blue of every pixel it converts;
    // the property takes whole numbers only.
    std::int64_t value = std::llround(std::clamp(offset, -1.0, 1.0) * 100.0);
    mpvApi()->set_property_async(m_mpv.get(), replyTag(ReplyOther), mpv::property::brightness,
                                 MPV_FORMAT_INT64, &value);
}

void MpvController::setSubtitleTrackAuto()
{
    if (m_mpv)
        sendString(mpv::property::sid, mpv::value::autoChoice);
}

} // namespace kivelo
