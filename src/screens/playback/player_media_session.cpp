/*
 * Mirrors the player screen into the desktop's media controls and carries the desktop's requests
 * back to screen operations. activate creates the controls, pushes the screen's current identity,
 * speed range, metadata, state and position, then wires screen signals and control requests in
 * follow. deactivate cuts those connections and withdraws the controls. Every connection uses the
 * controls object as its context, so removing that object ends forwarding in both directions.
 * Positions are milliseconds on the screen side and microseconds on the controls side.
 */
#include "screens/playback/player_media_session.h"

#include "common/guarded_call.h"
#include "platform/gui/window_placement.h"
#include "platform/media_controls.h"
#include "screens/playback/player_screen.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kivelo {

namespace {

// What the desktop asks runs from the bus's dispatch: nothing may be thrown back into it.
template <typename Action> void guarded(const char *request, Action &&action) noexcept
{
    guardedCall(lcPlayerScreen, request, std::forward<Action>(action));
}

} // namespace

PlayerMediaSession::PlayerMediaSession(PlayerScreen &screen) : m_screen(screen) {}

PlayerMediaSession::~PlayerMediaSession()
{
    // Withdraws the controls, so none of their requests can reach the screen reference once this
    // object is gone.
    deactivate();
}

bool PlayerMediaSession::isJump(qint64 fromMs, qint64 toMs, qint64 elapsedMs, double rate)
{
    // A backward step within the tolerance is not a jump. Going forward, playback can cover at
    // most elapsed × rate, with rates below 1 counted as 1. For example, from 10000 after 500 ms
    // at 2x, a jump is anything past 12000, or anything below 9000.
    if (toMs < fromMs - kJumpToleranceMs)
        return true;
    const double fastest = std::max(rate, 1.0) * double(std::max<qint64>(elapsedMs, 0));
    return double(toMs) > double(fromMs) + fastest + double(kJumpToleranceMs);
}

void PlayerMediaSession::activate()
{
    // A second activate is ignored. If create returns null, the session stays withdrawn with
    // nothing connected.
    if (m_controls)
        return;
    m_controls = MediaControls::create(nullptr);
    if (!m_controls)
        return;
    // Gives the jump check its starting point, so the first position report is compared with where
    // playback stands now.
    m_lastPositionMs = m_screen.position();
    m_sinceLastPosition.start();
    updateIdentity();
    updateRateRange();
    updateMetadata();
    updateState();
    updatePosition();
    follow();
    if (!m_controls->setActive(true))
        qCDebug(lcPlayerScreen) << "the desktop's media controls are not available";
}

void PlayerMediaSession::deactivate()
{
    if (!m_controls)
        return;
    MediaControls *controls = m_controls;
    // Cleared first, so a call that re-enters during teardown finds it null and returns.
    m_controls = nullptr;
    // Nothing more goes either way from now; the name goes at once. The object itself
    // goes once control returns to the event loop: this may run inside one of its own
    // requests (Stop closes the player).
    QObject::disconnect(&m_screen, nullptr, controls, nullptr);
    // Also drops the request lambdas, whose context is the controls object itself.
    QObject::disconnect(controls, nullptr, controls, nullptr);
    controls->setActive(false);
    controls->deleteLater();
}

void PlayerMediaSession::follow()
{
    MediaControls *controls = m_controls;
    // With controls as the context, each connection ends when deactivate disconnects or when the
    // object is deleted.
    QObject::connect(&m_screen, &PlayerScreen::stateChanged, controls,
                     [this] { guarded("state", [this] { updateState(); }); });
    QObject::connect(&m_screen, &PlayerScreen::inputsChanged, controls, [this] {
        guarded("inputs", [this] {
            updateIdentity();
            updateMetadata();
        });
    });
    // The page may join its window after it started.
    if (QQuickItem *video = m_screen.video()) {
        QObject::connect(video, &QQuickItem::windowChanged, controls,
                         [this] { guarded("window", [this] { updateIdentity(); }); });
    }
    QObject::connect(&m_screen, &PlayerScreen::positionChanged, controls, [this] {
        guarded("position", [this] {
            // The screen reports duration changes through positionChanged, so metadata is resent
            // here as well.
            updateMetadata();
            updatePosition();
        });
    });

    QObject::connect(controls, &MediaControls::playRequested, controls,
                     [this] { guarded("Play", [this] { play(true); }); });
    QObject::connect(controls, &MediaControls::pauseRequested, controls,
                     [this] { guarded("Pause", [this] { play(false); }); });
    QObject::connect(controls, &MediaControls::playPauseRequested, controls,
                     [this] { guarded("PlayPause", [this] { m_screen.playPause(); }); });
    QObject::connect(controls, &MediaControls::stopRequested, controls,
                     [this] { guarded("Stop", [this] { m_screen.requestClose(); }); });
    // Seek carries a relative offset and SetPosition an absolute position, both in microseconds.
    QObject::connect(controls, &MediaControls::seekRequested, controls, [this](qint64 offsetUs) {
        guarded("Seek", [this, offsetUs] { seekBy(offsetUs); });
    });
    QObject::connect(controls, &MediaControls::setPositionRequested, controls,
                     [this](qint64 positionUs) {
                         guarded("SetPosition", [this, positionUs] { seekTo(positionUs); });
                     });
    QObject::connect(controls, &MediaControls::volumeRequested, controls, [this](double volume) {
        guarded("Volume", [this, volume] { setVolume(volume); });
    });
    QObject::connect(controls, &MediaControls::rateRequested, controls, [this](double rate) {
        guarded("Rate", [this, rate] { m_screen.chooseSpeed(rate); });
    });
    QObject::connect(controls, &MediaControls::raiseRequested, controls,
                     [this] { guarded("Raise", [this] { raise(); }); });
}

void PlayerMediaSession::updateIdentity()
{
    const QQuickItem *video = m_screen.video();
    const QQuickWindow *window = video ? video->window() : nullptr;
    // The name the desktop shows is the one on the program's window.
    const QString identity = window && !window->title().isEmpty()
                                 ? window->title()
                                 : QGuiApplication::applicationDisplayName();
    m_controls->setIdentity(identity, QGuiApplication::desktopFileName());
}

void PlayerMediaSession::updateRateRange()
{
    // The speeds the speed sheet offers; the hold-to-speed-up rate is among them.
    double slowest = m_screen.speed();
    // Starting from the current speed keeps it inside the range even when no options are given.
    double fastest = m_screen.speed();
    for (const QVariant &option : m_screen.speedOptions()) {
        const double rate = option.toMap().value(QStringLiteral("rate")).toDouble();
        slowest = std::min(slowest, rate);
        fastest = std::max(fastest, rate);
    }
    m_controls->setRateRange(slowest, fastest);
}

void PlayerMediaSession::updateMetadata()
{
    // Duration goes from milliseconds to microseconds, like positions.
    m_controls->setMetadata(
        MediaInfo{m_screen.title(), m_screen.artworkUrl(), m_screen.duration() * 1000});
}

void PlayerMediaSession::updateState()
{
    m_controls->setRate(m_screen.speed());
    // The screen's volume runs from 0 to 100 and the controls take 0 to 1, so values above 100
    // read as 1.
    m_controls->setVolume(std::clamp(m_screen.volume() / 100.0, 0.0, 1.0));
    MediaPlaybackStatus status = MediaPlaybackStatus::Paused;
    // A missing stream or an unavailable engine reports Stopped, whatever the engine says;
    // otherwise the status is Playing or Paused.
    if (m_screen.missingStreamUrl() || m_screen.unavailable())
        status = MediaPlaybackStatus::Stopped;
    else if (m_screen.playing())
        status = MediaPlaybackStatus::Playing;
    m_controls->setPlaybackStatus(status);
}

void PlayerMediaSession::updatePosition()
{
    const qint64 positionMs = m_screen.position();
    // restart returns the time since the previous report and starts counting again. While paused,
    // 0 is passed as the elapsed time, so from 5000 a report of 5800 is not a jump but 6500 is.
    const qint64 elapsedMs = m_sinceLastPosition.restart();
    const bool jumped =
        isJump(m_lastPositionMs, positionMs, m_screen.playing() ? elapsedMs : 0, m_screen.speed());
    m_lastPositionMs = positionMs;
    if (jumped)
        m_controls->jumpTo(positionMs * 1000);
    else
        m_controls->setPosition(positionMs * 1000);
}

void PlayerMediaSession::play(bool playing)
{
    const PlayerEngine *engine = m_screen.engine();
    // Without an engine the request is ignored.
    if (engine && engine->playing() != playing)
        m_screen.playPause();
}

void PlayerMediaSession::seekBy(qint64 offsetUs)
{
    const PlayerEngine *engine = m_screen.engine();
    if (!engine)
        return;
    // Before the start is the start; past the end, the end (there is no next item).
    qint64 target = std::max<qint64>(engine->position() + offsetUs / 1000, 0);
    const qint64 duration = engine->duration();
    if (duration > 0)
        target = std::min(target, duration);
    m_screen.seekTo(double(target));
}

void PlayerMediaSession::seekTo(qint64 positionUs)
{
    // An absolute target, converted to milliseconds with no clamping here.
    m_screen.seekTo(double(positionUs) / 1000.0);
}

void PlayerMediaSession::setVolume(double volume)
{
    if (PlayerEngine *engine = m_screen.engine())
        engine->setVolume(std::clamp(volume, 0.0, 1.0) * 100.0);
}

void PlayerMediaSession::raise()
{
    QQuickItem *video = m_screen.video();
    // Gets a null window when there is no video item or the item has no window.
    bringToFront(video ? video->window() : nullptr);
}

} // namespace kivelo
