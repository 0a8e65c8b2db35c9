#include "screens/playback/player_screen.h"

#include "platform/platform.h"
#include "player/mpv_player_engine.h"
#include "player/mpv_video_item.h"
#include "app/navigator.h"
#include "services/admob_interstitial_service.h"
#include "services/pip_service.h"
#include "services/request_url.h"

#include <QQuickWindow>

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
    // The desktop's controls go first: nothing they ask reaches a screen being dismantled.
    m_media.deactivate();
    // Going away: the position reached is kept, then nothing of this screen runs on.
    m_progress.stopTracking();
    m_progress.saveIfMoved();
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

void PlayerScreen::setArtworkUrl(const QString &artworkUrl)
{
    if (m_artworkUrl != artworkUrl) {
        m_artworkUrl = artworkUrl;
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
    if (!m_engine->available()) {
        // The reason (which library names were tried and why each failed) is logged where
        // the library is loaded.
        qCWarning(lcPlayerScreen) << "video playback is unavailable: the engine did not start";
        m_unavailable = true;
        emit stateChanged();
        return;
    }
    m_progress.rearmEndSave();
    // The address stays the base and the link as they are; the request carries it encoded
    // as a browser would, so names with blanks, "%" or other letters reach the host.
    m_engine->open(browserRequestUrl(m_streamUrl), kStreamHeaders);
    m_progress.resume();
    emit stateChanged();
    m_media.activate();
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
        m_progress.startTracking();
        ScreenAwake::current().enable();
    } else {
        m_progress.stopTracking();
        ScreenAwake::current().disable();
        // Pausing keeps the position reached; ticks alone could lose up to a period.
        m_progress.saveIfMoved();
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
    if (buffering && !m_failed) {
        m_stallTimer.start();
    } else if (!buffering) {
        m_stallTimer.stop();
        // The engine keeps "playing" through a stall, so the end of the wait is the only
        // word that data flows again.
        if (m_failed && m_playing)
            recover();
    }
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
    m_failedAtMs = m_position;
    emit stateChanged();
}

void PlayerScreen::recover()
{
    if (!m_failed)
        return;
    qCInfo(lcPlayerScreen) << "the stream plays again";
    m_failed = false;
    // Still waiting for data: the stall limit counts again from now.
    if (m_buffering)
        m_stallTimer.start();
    emit stateChanged();
}

void PlayerScreen::onPositionChanged()
{
    const qint64 p = m_engine->position();
    // Playing on past where the message came: the video plays again.
    if (m_failed && m_playing && p > m_failedAtMs)
        recover();
    m_position = p;
    m_duration = m_engine->duration();
    emit positionChanged();
    m_progress.positionReported(p, m_duration);
}

// --- Track menu -------------------------------------------------------------------

bool PlayerScreen::prepareTrackMenu()
{
    const bool anyTrack = m_trackMenu.prepare(m_tracks, m_engine.get());
    emit trackMenuChanged();
    return anyTrack;
}

void PlayerScreen::choosePendingAudio(const QString &id)
{
    m_trackMenu.choosePendingAudio(id);
    emit trackMenuChanged();
}

void PlayerScreen::choosePendingSubtitle(const QString &id)
{
    m_trackMenu.choosePendingSubtitle(id);
    emit trackMenuChanged();
}

void PlayerScreen::applyTrackChoice()
{
    if (m_engine)
        m_trackMenu.apply(*m_engine);
}

// --- Leaving --------------------------------------------------------------------------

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
    m_media.deactivate();
    emit closing();
    Navigator::instance()->pop();
}

} // namespace kivelo
