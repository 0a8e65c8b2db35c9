#include "screens/playback/player_screen.h"

#include "platform/platform.h"
#include "player/mpv_player_engine.h"
#include "player/mpv_video_item.h"
#include "screens/shell/navigator.h"
#include "services/admob_interstitial_service.h"
#include "services/history_db.h"
#include "services/pip_service.h"

#include <QDateTime>
#include <QLocale>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kivelo {

Q_LOGGING_CATEGORY(lcPlayerScreen, "kivelo.player.screen")

namespace {

// Sent with every request for the stream: some stream hosts answer only clients that
// look like the mobile browser they were made for.
const QStringList kStreamHeaders{
    QStringLiteral("User-Agent: Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 (KHTML, "
                   "like Gecko) Chrome/122.0.0.0 Mobile Safari/537.36"),
    QStringLiteral("Accept: */*"),
    QStringLiteral("Connection: keep-alive"),
};

constexpr double kSpeeds[] = {0.5, 1.0, 1.5, 2.0};
constexpr double kHoldSpeed = 2.0;
constexpr qint64 kStepBackMs = 5000;
constexpr qint64 kStepForwardMs = 10000;
constexpr qint64 kDoubleTapStepMs = 5000;
constexpr qint64 kResumeRetryBelowMs = 1000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

QString twoDigits(qint64 value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Writes one save. Takes everything by value and never touches the screen: a save made
// as the screen goes finishes after it.
QCoro::Task<> writeProgress(HistoryDb *db, QString historyKey, bool episode, QString showKey,
                            qint64 seasonNumber, qint64 episodeNumber, qint64 positionMs)
{
    try {
        std::optional<HistoryEntry> entry = co_await db->fetchByKey(historyKey);
        if (entry) {
            entry->playedAt = nowMs();
            entry->lastPosition = positionMs;
            co_await db->upsertHistory(*entry);
        }
        if (episode) {
            TvProgressEntry progress;
            progress.showKey = showKey;
            progress.seasonNumber = seasonNumber;
            progress.episodeNumber = episodeNumber;
            progress.positionMs = positionMs;
            progress.updatedAt = nowMs();
            co_await db->upsertTvProgress(progress);
        }
    } catch (const std::exception &error) {
        // Playback goes on; the next save tries again.
        qCWarning(lcPlayerScreen) << "progress not saved:" << error.what();
    } catch (...) {
        qCWarning(lcPlayerScreen) << "progress not saved";
    }
}

bool sameRate(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

QVariantList optionsFor(const QList<PlayerTrack> &tracks, const QString &pending,
                        const QString &fallbackPrefix)
{
    QVariantList options;
    auto add = [&](const QString &label, const QString &id) {
        options.append(QVariantMap{{QStringLiteral("label"), label},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("selected"), id == pending}});
    };
    add(QStringLiteral("None"), QString::fromLatin1(kNoTrackId));
    add(QStringLiteral("Auto"), QString::fromLatin1(kAutoTrackId));
    for (const PlayerTrack &track : tracks) {
        if (track.id == QLatin1String(kAutoTrackId) || track.id == QLatin1String(kNoTrackId))
            continue;
        add(PlayerScreen::trackLabel(track.title, track.language, fallbackPrefix + track.id),
            track.id);
    }
    return options;
}

} // namespace

PlayerScreen::PlayerScreen(QObject *parent) : QObject(parent)
{
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideDelayMs);
    connect(&m_hideTimer, &QTimer::timeout, this, [this] {
        // Paused, the controls stay: the user is looking at them.
        if (m_engine && m_engine->playing() && m_controlsVisible) {
            m_controlsVisible = false;
            emit stateChanged();
        }
    });
    m_seekOverlayTimer.setSingleShot(true);
    m_seekOverlayTimer.setInterval(kSeekNoticeMs);
    connect(&m_seekOverlayTimer, &QTimer::timeout, this, [this] {
        m_seekOverlayText.clear();
        emit stateChanged();
    });
    connect(&m_progressTimer, &QTimer::timeout, this, &PlayerScreen::progressTick);
    m_stallTimer.setSingleShot(true);
    m_stallTimer.setInterval(kStallLimitMs);
    connect(&m_stallTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcPlayerScreen) << "no data from the stream for" << m_stallTimer.interval() / 1000
                                  << "s";
        fail();
    });
}

PlayerScreen::~PlayerScreen()
{
    // Going away: the position reached is kept, then nothing of this screen runs on.
    stopProgressTracking();
    saveIfMoved();
    m_hideTimer.stop();
    m_seekOverlayTimer.stop();
    m_stallTimer.stop();
    if (m_engine)
        m_engine->disconnect(this);
    if (m_playing)
        ScreenAwake::current().disable();
    m_engine.reset();
}

// --- Inputs -------------------------------------------------------------------

void PlayerScreen::setTitle(const QString &title)
{
    if (m_title != title) {
        m_title = title;
        emit inputsChanged();
    }
}

void PlayerScreen::setStreamUrl(const QString &streamUrl)
{
    if (m_streamUrl != streamUrl) {
        m_streamUrl = streamUrl;
        emit inputsChanged();
    }
}

void PlayerScreen::setHistoryKey(const QString &historyKey)
{
    if (m_historyKey != historyKey) {
        m_historyKey = historyKey;
        emit inputsChanged();
    }
}

void PlayerScreen::setShowKey(const QString &showKey)
{
    if (m_showKey != showKey) {
        m_showKey = showKey;
        emit inputsChanged();
    }
}

void PlayerScreen::setSeasonNumber(int seasonNumber)
{
    if (m_seasonNumber != seasonNumber) {
        m_seasonNumber = seasonNumber;
        emit inputsChanged();
    }
}

void PlayerScreen::setEpisodeNumber(int episodeNumber)
{
    if (m_episodeNumber != episodeNumber) {
        m_episodeNumber = episodeNumber;
        emit inputsChanged();
    }
}

void PlayerScreen::setVideo(QQuickItem *video)
{
    if (m_video == video)
        return;
    m_video = video;
    if (auto *item = qobject_cast<MpvVideoItem *>(video))
        setEngine(std::make_unique<MpvPlayerEngine>(item));
    emit inputsChanged();
}

void PlayerScreen::setEngine(std::unique_ptr<PlayerEngine> engine)
{
    if (m_engine)
        m_engine->disconnect(this);
    m_engine = std::move(engine);
    attachEngine();
}

bool PlayerScreen::hasEpisode() const
{
    return !m_showKey.isEmpty() && m_seasonNumber >= 0 && m_episodeNumber >= 0;
}

HistoryDb &PlayerScreen::db() const
{
    return m_db ? *m_db : HistoryDb::instance();
}

// --- Start ----------------------------------------------------------------------

void PlayerScreen::attachEngine()
{
    if (!m_engine)
        return;
    PlayerEngine *engine = m_engine.get();
    connect(engine, &PlayerEngine::tracksChanged, this, &PlayerScreen::onTracksChanged);
    connect(engine, &PlayerEngine::playingChanged, this, &PlayerScreen::onPlayingChanged);
    connect(engine, &PlayerEngine::bufferingChanged, this, &PlayerScreen::onBufferingChanged);
    connect(engine, &PlayerEngine::volumeChanged, this, &PlayerScreen::onVolumeChanged);
    connect(engine, &PlayerEngine::positionChanged, this, &PlayerScreen::onPositionChanged);
    connect(engine, &PlayerEngine::durationChanged, this, [this] {
        m_duration = m_engine->duration();
        emit positionChanged();
    });
    connect(engine, &PlayerEngine::subtitleTextChanged, this, [this] {
        m_subtitleText = m_engine->subtitleText();
        emit subtitleTextChanged();
    });
    connect(engine, &PlayerEngine::failed, this, [this](const QString &reason) {
        qCWarning(lcPlayerScreen) << "playback failed:" << reason;
        fail();
    });
}

void PlayerScreen::start()
{
    if (m_started)
        return;
    m_started = true;
    askPipSupport();
    initPlayer();
}

QCoro::Task<> PlayerScreen::askPipSupport()
{
    QPointer<PlayerScreen> self(this);
    const bool supported = co_await PipService::isSupported();
    if (!self)
        co_return;
    if (m_pipSupported != supported) {
        m_pipSupported = supported;
        emit stateChanged();
    }
}

void PlayerScreen::initPlayer()
{
    if (m_streamUrl.isEmpty() || !m_engine)
        return;
    m_nearEndSaved = false;
    m_engine->open(m_streamUrl, kStreamHeaders);
    restoreProgress();
    emit stateChanged();
}

QCoro::Task<> PlayerScreen::restoreProgress()
{
    // One restore at a time: position reports arrive many times a second while the
    // first one still waits on the database.
    if (m_restoreInFlight)
        co_return;
    m_restoreInFlight = true;
    QPointer<PlayerScreen> self(this);
    HistoryDb *db = &this->db();
    const QString historyKey = m_historyKey;
    const bool episode = hasEpisode();
    const QString showKey = m_showKey;
    try {
        std::optional<HistoryEntry> entry = co_await db->fetchByKey(historyKey);
        if (!self)
            co_return;
        if (entry && entry->lastPosition > 0) {
            if (m_engine)
                m_engine->seek(entry->lastPosition);
        } else if (episode) {
            std::optional<TvProgressEntry> progress = co_await db->fetchTvProgress(showKey);
            if (!self)
                co_return;
            // Progress of another episode of the show is not this one's.
            if (progress && progress->seasonNumber == m_seasonNumber &&
                progress->episodeNumber == m_episodeNumber && progress->positionMs > 0) {
                if (m_engine)
                    m_engine->seek(progress->positionMs);
                m_tvResumeApplied = true;
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcPlayerScreen) << "progress not read:" << error.what();
    } catch (...) {
        qCWarning(lcPlayerScreen) << "progress not read";
    }
    if (self)
        m_restoreInFlight = false;
}

// --- Engine reports ---------------------------------------------------------------

void PlayerScreen::onTracksChanged()
{
    m_tracks = m_engine->tracks();
    emit tracksChanged();
}

void PlayerScreen::onPlayingChanged()
{
    const bool playing = m_engine->playing();
    if (playing == m_playing)
        return;
    m_playing = playing;
    if (playing) {
        m_failed = false;
        startProgressTracking();
        ScreenAwake::current().enable();
    } else {
        stopProgressTracking();
        ScreenAwake::current().disable();
        // Pausing keeps the position reached; ticks alone could lose up to a period.
        saveIfMoved();
    }
    emit stateChanged();
}

void PlayerScreen::onBufferingChanged()
{
    const bool buffering = m_engine->buffering();
    if (buffering == m_buffering)
        return;
    m_buffering = buffering;
    // A stream that gives nothing for the stall limit ends in a message, not a spinner.
    if (buffering && !m_failed)
        m_stallTimer.start();
    else if (!buffering)
        m_stallTimer.stop();
    emit stateChanged();
}

void PlayerScreen::onVolumeChanged()
{
    const double volume = m_engine->volume();
    if (volume > 0)
        m_lastVolume = volume;
    emit stateChanged();
}

void PlayerScreen::fail()
{
    m_stallTimer.stop();
    if (m_failed)
        return;
    m_failed = true;
    emit stateChanged();
}

void PlayerScreen::onPositionChanged()
{
    const qint64 p = m_engine->position();
    m_position = p;
    m_duration = m_engine->duration();
    emit positionChanged();

    // A seek made before the file was loaded can be lost; repeat the episode resume while
    // the position is still at the start.
    if (m_tvResumeApplied && p < kResumeRetryBelowMs && !m_showKey.isEmpty())
        restoreProgress();
    const qint64 d = m_duration;
    if (d == 0)
        return;
    if (!m_nearEndSaved && d - p < kEndWindowMs) {
        m_nearEndSaved = true;
        saveProgress(0);
    }
}

// --- Progress ---------------------------------------------------------------------

void PlayerScreen::startProgressTracking()
{
    m_progressTimer.stop();
    m_progressTimer.start(m_progressPeriodMs);
}

void PlayerScreen::stopProgressTracking()
{
    m_progressTimer.stop();
}

qint64 PlayerScreen::positionToSave(qint64 positionMs) const
{
    // In the credits a video counts as watched: it starts from the beginning next time.
    if (m_duration > 0 && m_duration - positionMs < kEndWindowMs)
        return 0;
    return positionMs;
}

void PlayerScreen::progressTick()
{
    if (!m_engine)
        return;
    const qint64 p = m_engine->position();
    if (p <= 0)
        return;
    const qint64 value = positionToSave(p);
    if (m_lastSavedMs >= 0 && std::llabs(value - m_lastSavedMs) < kSaveDistanceMs)
        return;
    saveProgress(value);
}

void PlayerScreen::saveIfMoved()
{
    if (!m_started || m_streamUrl.isEmpty())
        return;
    const qint64 p = m_position;
    if (p <= 0)
        return;
    const qint64 value = positionToSave(p);
    if (value == m_lastSavedMs)
        return;
    saveProgress(value);
}

void PlayerScreen::saveProgress(qint64 positionMs)
{
    if (m_streamUrl.isEmpty())
        return;
    // Set before the database is reached, so the next tick compares with this save.
    m_lastSavedMs = positionMs;
    writeProgress(&db(), m_historyKey, hasEpisode(), m_showKey, m_seasonNumber, m_episodeNumber,
                  positionMs);
}

// --- Controls ---------------------------------------------------------------------

double PlayerScreen::volume() const
{
    return m_engine ? m_engine->volume() : kDefaultVolume;
}

bool PlayerScreen::fullScreen() const
{
    return m_video && m_video->window() && m_video->window()->visibility() == QWindow::FullScreen;
}

double PlayerScreen::seekMaximum() const
{
    return m_duration != 0 ? double(m_duration) : 1.0;
}

double PlayerScreen::seekValue() const
{
    if (m_duration == 0)
        return 0.0;
    return std::clamp(double(m_position), 0.0, double(m_duration));
}

void PlayerScreen::toggleControls()
{
    if (m_pipChromeHidden) {
        m_pipChromeHidden = false;
        m_controlsVisible = true;
        emit stateChanged();
        startHideTimer();
        return;
    }
    m_controlsVisible = !m_controlsVisible;
    emit stateChanged();
    if (m_controlsVisible)
        startHideTimer();
    else
        m_hideTimer.stop();
}

void PlayerScreen::startHideTimer()
{
    m_hideTimer.start();
}

void PlayerScreen::playPause()
{
    if (!m_engine)
        return;
    if (m_engine->playing())
        m_engine->pause();
    else
        m_engine->play();
    startHideTimer();
}

void PlayerScreen::stepBack()
{
    if (m_engine)
        m_engine->seek(std::max<qint64>(m_engine->position() - kStepBackMs, 0));
}

void PlayerScreen::stepForward()
{
    if (!m_engine)
        return;
    const qint64 d = m_engine->duration();
    qint64 target = m_engine->position() + kStepForwardMs;
    if (d != 0 && target >= d)
        target = d;
    m_engine->seek(target);
}

void PlayerScreen::seekTo(double positionMs)
{
    if (m_engine && std::isfinite(positionMs))
        m_engine->seek(std::max<qint64>(qint64(std::llround(positionMs)), 0));
}

void PlayerScreen::doubleTap(double x, double width)
{
    if (!m_engine)
        return;
    const qint64 p = m_engine->position();
    if (x < width / 2) {
        m_engine->seek(std::max<qint64>(p - kDoubleTapStepMs, 0));
        showSeekOverlay(QStringLiteral("-5s"));
        return;
    }
    const qint64 d = m_engine->duration();
    const qint64 target = p + kDoubleTapStepMs;
    m_engine->seek(d == 0 || target < d ? target : d);
    showSeekOverlay(QStringLiteral("+5s"));
}

void PlayerScreen::showSeekOverlay(const QString &text)
{
    m_seekOverlayText = text;
    m_seekOverlayTimer.start();
    emit stateChanged();
}

void PlayerScreen::holdStart()
{
    if (!m_engine || sameRate(m_speed, kHoldSpeed))
        return;
    m_speedBeforeHold = m_speed;
    m_engine->setRate(kHoldSpeed);
    m_speed = kHoldSpeed;
    m_holdBoost = true;
    emit stateChanged();
}

void PlayerScreen::holdEnd()
{
    if (!m_holdBoost)
        return;
    if (m_engine)
        m_engine->setRate(m_speedBeforeHold);
    m_speed = m_speedBeforeHold;
    m_holdBoost = false;
    emit stateChanged();
}

void PlayerScreen::toggleMute()
{
    if (!m_engine)
        return;
    const double v = m_engine->volume();
    if (v != 0) {
        m_lastVolume = v;
        m_engine->setVolume(0);
    } else {
        // mpv's scale runs to 100: a remembered 0 unmutes to the normal level.
        m_engine->setVolume(m_lastVolume == 0 ? kDefaultVolume : m_lastVolume);
    }
    emit stateChanged();
}

void PlayerScreen::changeVolume(double delta)
{
    if (!m_engine || !std::isfinite(delta))
        return;
    m_engine->setVolume(std::clamp(m_engine->volume() + delta, 0.0, 100.0));
}

void PlayerScreen::setBrightness(double value)
{
    if (!std::isfinite(value))
        return;
    m_brightness = std::clamp(value, -kBrightnessLimit, kBrightnessLimit);
    if (m_engine)
        m_engine->setBrightnessOffset(brightnessMatrix(m_brightness).at(4) / 255.0);
    emit stateChanged();
}

void PlayerScreen::chooseSpeed(double rate)
{
    if (!m_engine || !std::isfinite(rate) || rate <= 0)
        return;
    m_engine->setRate(rate);
    m_speed = rate;
    emit stateChanged();
}

void PlayerScreen::togglePipChrome()
{
    if (!m_pipSupported)
        return;
    const bool hide = !m_pipChromeHidden;
    m_pipChromeHidden = hide;
    m_controlsVisible = !hide;
    if (hide) {
        m_holdBoost = false;
        m_seekOverlayText.clear();
        m_hideTimer.stop();
        PipService::isSupported();
    } else {
        startHideTimer();
    }
    emit stateChanged();
}

void PlayerScreen::toggleFullScreen()
{
    QQuickWindow *window = m_video ? m_video->window() : nullptr;
    if (!window)
        return;
    if (window->visibility() == QWindow::FullScreen)
        window->showNormal();
    else
        window->showFullScreen();
    emit stateChanged();
}

QVariantList PlayerScreen::speedOptions() const
{
    QVariantList options;
    for (double rate : kSpeeds) {
        options.append(QVariantMap{{QStringLiteral("label"), speedLabel(rate)},
                                   {QStringLiteral("rate"), rate},
                                   {QStringLiteral("selected"), sameRate(rate, m_speed)}});
    }
    return options;
}

// --- Track menu -------------------------------------------------------------------

bool PlayerScreen::prepareTrackMenu()
{
    m_menuTracks = m_tracks;
    m_pendingAudio = m_engine ? m_engine->audioTrack() : QString::fromLatin1(kAutoTrackId);
    m_pendingSubtitle = m_engine ? m_engine->subtitleTrack() : QString::fromLatin1(kAutoTrackId);
    emit trackMenuChanged();
    return !m_menuTracks.audio.isEmpty() || !m_menuTracks.subtitles.isEmpty();
}

QVariantList PlayerScreen::audioOptions() const
{
    return optionsFor(m_menuTracks.audio, m_pendingAudio, QStringLiteral("Audio "));
}

QVariantList PlayerScreen::subtitleOptions() const
{
    return optionsFor(m_menuTracks.subtitles, m_pendingSubtitle, QStringLiteral("Sub "));
}

bool PlayerScreen::trackTabs() const
{
    return !m_menuTracks.audio.isEmpty() && !m_menuTracks.subtitles.isEmpty();
}

bool PlayerScreen::trackSectionIsAudio() const
{
    return !m_menuTracks.audio.isEmpty();
}

QString PlayerScreen::trackSectionTitle() const
{
    return trackSectionIsAudio() ? QStringLiteral("Audio") : QStringLiteral("Subtitles");
}

void PlayerScreen::choosePendingAudio(const QString &id)
{
    m_pendingAudio = id;
    emit trackMenuChanged();
}

void PlayerScreen::choosePendingSubtitle(const QString &id)
{
    m_pendingSubtitle = id;
    emit trackMenuChanged();
}

void PlayerScreen::applyTrackChoice()
{
    if (!m_engine)
        return;
    m_engine->selectAudioTrack(m_pendingAudio);
    m_engine->selectSubtitleTrack(m_pendingSubtitle);
}

// --- Leaving and keys ---------------------------------------------------------------

void PlayerScreen::requestClose()
{
    if (m_leaving)
        return;
    m_leaving = true;
    leave();
}

QCoro::Task<> PlayerScreen::leave()
{
    QPointer<PlayerScreen> self(this);
    try {
        co_await AdmobInterstitialService::instance().showIfAvailable();
    } catch (...) {
        // The advert is never a reason to keep the user in the player.
    }
    if (!self)
        co_return;
    if (fullScreen())
        m_video->window()->showNormal();
    emit closing();
    Navigator::instance()->pop();
}

bool PlayerScreen::handleKey(int key)
{
    if (m_streamUrl.isEmpty()) {
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            requestClose();
            return true;
        }
        return false;
    }
    switch (key) {
    case Qt::Key_Space:
    case Qt::Key_MediaTogglePlayPause:
        playPause();
        return true;
    case Qt::Key_Left:
        stepBack();
        return true;
    case Qt::Key_Right:
        stepForward();
        return true;
    case Qt::Key_Up:
        changeVolume(kVolumeStep);
        return true;
    case Qt::Key_Down:
        changeVolume(-kVolumeStep);
        return true;
    case Qt::Key_M:
        toggleMute();
        return true;
    case Qt::Key_F:
    case Qt::Key_F11:
        toggleFullScreen();
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Back:
        if (fullScreen())
            toggleFullScreen();
        else
            requestClose();
        return true;
    default:
        return false;
    }
}

// --- Texts and numbers --------------------------------------------------------------

QString PlayerScreen::speedLabel(double rate)
{
    // Shortest text that reads back as the same number; whole rates lose their ".0".
    return QString::number(rate, 'g', QLocale::FloatingPointShortest) + QLatin1Char('x');
}

QString PlayerScreen::timeLabel(qint64 ms)
{
    const qint64 totalSeconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    if (hours < 1)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') +
           twoDigits(seconds);
}

QString PlayerScreen::trackLabel(const QString &title, const QString &language,
                                 const QString &fallback)
{
    const QString trimmedTitle = title.trimmed();
    if (!trimmedTitle.isEmpty())
        return trimmedTitle;
    const QString trimmedLanguage = language.trimmed();
    if (!trimmedLanguage.isEmpty())
        return trimmedLanguage.toUpper();
    return fallback;
}

QList<double> PlayerScreen::brightnessMatrix(double value)
{
    const double o =
        (std::isfinite(value) ? std::clamp(value, -kBrightnessLimit, kBrightnessLimit) : 0.0) *
        255.0;
    return {1, 0, 0, 0, o, //
            0, 1, 0, 0, o, //
            0, 0, 1, 0, o, //
            0, 0, 0, 1, 0};
}

} // namespace kivelo
