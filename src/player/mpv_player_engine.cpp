/*
 * Adapts the mpv video item to the player screen's PlayerEngine interface. The constructor relays
 * the item's signals as the engine's own; controls are forwarded to the item, and state is read
 * back from it. Track ids are translated between the screen's text ids and mpv's numeric ids.
 * Because the item is held through a QPointer, every method first checks it and, once the item is
 * destroyed, does nothing or answers stopped-state defaults.
 */
#include "player/mpv_player_engine.h"

#include "player/mpv_controller.h"
#include "player/mpv_video_item.h"

#include <QVariantMap>

namespace kivelo {

PlayerTrackLists playerTracksFromMpv(const QVariantList &tracks)
{
    // Starts from the lists that hold only the pseudo-tracks, so real tracks are appended after
    // them.
    PlayerTrackLists lists = PlayerTrackLists::pseudoOnly();
    for (const QVariant &value : tracks) {
        const QVariantMap track = value.toMap();
        const QString type = track.value(QStringLiteral("type")).toString();
        // The id goes through toInt, so a missing or non-numeric id becomes the text "0".
        PlayerTrack entry{QString::number(track.value(QStringLiteral("id")).toInt()),
                          track.value(QStringLiteral("title")).toString(),
                          track.value(QStringLiteral("lang")).toString()};
        // Any type other than audio or sub, video for example, is dropped.
        if (type == QLatin1String("audio"))
            lists.audio.append(std::move(entry));
        else if (type == QLatin1String("sub"))
            lists.subtitles.append(std::move(entry));
    }
    return lists;
}

MpvPlayerEngine::MpvPlayerEngine(MpvVideoItem *item, QObject *parent)
    : PlayerEngine(parent), m_item(item)
{
    // With no item, nothing is connected and the engine stays unavailable and reads as stopped for
    // its whole life.
    if (!item)
        return;
    connect(item, &MpvVideoItem::playingChanged, this, &PlayerEngine::playingChanged);
    connect(item, &MpvVideoItem::positionChanged, this, &PlayerEngine::positionChanged);
    connect(item, &MpvVideoItem::durationChanged, this, &PlayerEngine::durationChanged);
    connect(item, &MpvVideoItem::volumeChanged, this, &PlayerEngine::volumeChanged);
    connect(item, &MpvVideoItem::bufferingChanged, this, &PlayerEngine::bufferingChanged);
    connect(item, &MpvVideoItem::tracksChanged, this, &PlayerEngine::tracksChanged);
    connect(item, &MpvVideoItem::subtitleTextChanged, this, &PlayerEngine::subtitleTextChanged);
    connect(item, &MpvVideoItem::playbackFailed, this, &PlayerEngine::failed);
}

bool MpvPlayerEngine::available() const
{
    // A live item is not enough; its controller must also hold a core handle.
    return m_item && m_item->controller()->handle() != nullptr;
}

void MpvPlayerEngine::open(const QString &address, const QStringList &headers)
{
    if (m_item)
        m_item->open(address, headers);
}

void MpvPlayerEngine::play()
{
    if (m_item)
        m_item->play();
}

void MpvPlayerEngine::pause()
{
    if (m_item)
        m_item->pause();
}

void MpvPlayerEngine::seek(qint64 positionMs)
{
    if (m_item)
        m_item->seekTo(positionMs);
}

void MpvPlayerEngine::setRate(double rate)
{
    if (m_item)
        m_item->setSpeed(rate);
}

void MpvPlayerEngine::setVolume(double volume)
{
    if (m_item)
        m_item->setVolume(volume);
}

namespace {

template <typename Auto, typename ById>
void selectTrack(const QString &id, Auto chooseAuto, ById chooseId)
{
    // The auto id is matched before any number parsing, so it always selects mpv's automatic
    // choice.
    if (id == QLatin1String(kAutoTrackId)) {
        chooseAuto();
        return;
    }
    // For example, "2" selects track 2, while "0", "-1" and "abc" all reach chooseId as 0.
    bool numeric = false;
    const int number = id.toInt(&numeric);
    // "no", and anything that is not one of the engine's ids, turns the list off.
    chooseId(numeric && number > 0 ? number : 0);
}

} // namespace

void MpvPlayerEngine::selectAudioTrack(const QString &id)
{
    if (!m_item)
        return;
    selectTrack(
        id, [this] { m_item->setAudioTrackAuto(); }, [this](int n) { m_item->setAudioTrack(n); });
}

void MpvPlayerEngine::selectSubtitleTrack(const QString &id)
{
    if (!m_item)
        return;
    selectTrack(
        id, [this] { m_item->setSubtitleTrackAuto(); },
        [this](int n) { m_item->setSubtitleTrack(n); });
}

void MpvPlayerEngine::setBrightnessOffset(double offset)
{
    if (m_item)
        m_item->controller()->setBrightness(offset);
}

bool MpvPlayerEngine::playing() const
{
    return m_item && m_item->playing();
}

qint64 MpvPlayerEngine::position() const
{
    return m_item ? m_item->position() : 0;
}

qint64 MpvPlayerEngine::duration() const
{
    return m_item ? m_item->duration() : 0;
}

double MpvPlayerEngine::volume() const
{
    return m_item ? m_item->volume() : 0.0;
}

bool MpvPlayerEngine::buffering() const
{
    return m_item && m_item->buffering();
}

PlayerTrackLists MpvPlayerEngine::tracks() const
{
    // Without an item, the screen still gets the two pseudo-tracks to show.
    return m_item ? playerTracksFromMpv(m_item->tracks()) : PlayerTrackLists::pseudoOnly();
}

QString MpvPlayerEngine::audioTrack() const
{
    // Without an item, this answers the auto id rather than an empty string.
    return m_item ? m_item->controller()->audioChoice() : QString::fromLatin1(kAutoTrackId);
}

QString MpvPlayerEngine::subtitleTrack() const
{
    return m_item ? m_item->controller()->subtitleChoice() : QString::fromLatin1(kAutoTrackId);
}

QString MpvPlayerEngine::subtitleText() const
{
    return m_item ? m_item->subtitleText() : QString();
}

} // namespace kivelo
