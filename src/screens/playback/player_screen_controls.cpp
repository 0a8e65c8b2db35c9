// The player's controls: their visibility, the buttons and gestures that seek, the
// speed, volume, brightness, picture-in-picture and full-screen controls, and the keys.
#include "screens/playback/player_screen.h"

#include "player/media_time.h"

#include "services/pip_service.h"

#include <QQuickWindow>
#include <QVariantMap>

#include <algorithm>
#include <cmath>

namespace kivelo {

namespace {

// The rates the speed sheet offers, in order; speedOptions() makes one chip per entry and marks
// the one equal to the current speed.
constexpr double kSpeeds[] = {0.5, 1.0, 1.5, 2.0};
constexpr double kHoldSpeed = 2.0;
constexpr qint64 kStepBackMs = 5000;
constexpr qint64 kStepForwardMs = 10000;
constexpr qint64 kDoubleTapStepMs = 5000;

// Rates are doubles handed in from QML, so they are matched within 1e-9 instead of with ==.
bool sameRate(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

} // namespace

// --- Controls ---------------------------------------------------------------------

double PlayerScreen::volume() const
{
    // Without an engine the volume reads as kDefaultVolume, so muted() stays false until one is
    // attached.
    return m_engine ? m_engine->volume() : kDefaultVolume;
}

bool PlayerScreen::fullScreen() const
{
    // The video item may be gone or not yet in a window; any missing link reads as not full
    // screen.
    return m_video && m_video->window() && m_video->window()->visibility() == QWindow::FullScreen;
}

double PlayerScreen::seekMaximum() const
{
    // With duration 0 the slider still gets a range of 0 to 1 instead of an empty one, and
    // seekValue() holds it at 0.
    return m_duration != 0 ? double(m_duration) : 1.0;
}

double PlayerScreen::seekValue() const
{
    if (m_duration == 0)
        return 0.0;
    // Keeps the thumb inside the range: position 125000 with duration 120000 gives 120000.
    return std::clamp(double(m_position), 0.0, double(m_duration));
}

void PlayerScreen::toggleControls()
{
    // With the picture-in-picture chrome hidden, a tap brings chrome and controls back together
    // instead of toggling.
    if (m_pipChromeHidden) {
        m_pipChromeHidden = false;
        m_controlsVisible = true;
        emit stateChanged();
        startHideTimer();
        return;
    }
    m_controlsVisible = !m_controlsVisible;
    emit stateChanged();
    // Hiding stops the countdown so it cannot fire later on controls that are already hidden.
    if (m_controlsVisible)
        startHideTimer();
    else
        m_hideTimer.stop();
}

void PlayerScreen::startHideTimer()
{
    // start() restarts a running timer, so each call pushes the hiding back by a full interval.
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
    // Never before 0: at 3000 ms the target is 0.
    if (m_engine)
        m_engine->seek(std::max<qint64>(m_engine->position() - kStepBackMs, 0));
}

void PlayerScreen::stepForward()
{
    if (!m_engine)
        return;
    const qint64 d = m_engine->duration();
    qint64 target = m_engine->position() + kStepForwardMs;
    // Held to the duration when it is known: at 115000 of 120000 the target is 120000; with
    // duration 0 the target is used as it is.
    if (d != 0 && target >= d)
        target = d;
    m_engine->seek(target);
}

void PlayerScreen::seekTo(double positionMs)
{
    // A position from outside (the seek bar, the desktop's media controls) is held to the
    // range a video can have before it is rounded: out of range, the rounding is undefined.
    if (m_engine && std::isfinite(positionMs))
        m_engine->seek(clampedMediaMs(std::round(positionMs)));
}

void PlayerScreen::doubleTap(double x, double width)
{
    if (!m_engine)
        return;
    const qint64 p = m_engine->position();
    // A tap exactly at the middle counts as the right half.
    if (x < width / 2) {
        m_engine->seek(std::max<qint64>(p - kDoubleTapStepMs, 0));
        showSeekOverlay(QStringLiteral("-5s"));
        return;
    }
    const qint64 d = m_engine->duration();
    const qint64 target = p + kDoubleTapStepMs;
    // Same limit as stepForward(), with a 5 s step.
    m_engine->seek(d == 0 || target < d ? target : d);
    showSeekOverlay(QStringLiteral("+5s"));
}

void PlayerScreen::showSeekOverlay(const QString &text)
{
    m_seekOverlayText = text;
    // Each repeated tap starts the overlay timer anew.
    m_seekOverlayTimer.start();
    emit stateChanged();
}

void PlayerScreen::holdStart()
{
    // At the hold speed already, nothing changes and m_holdBoost stays false, so holdEnd() leaves
    // a chosen 2x alone.
    if (!m_engine || sameRate(m_speed, kHoldSpeed))
        return;
    // The earlier rate is kept for holdEnd(): 1.5 becomes 2.0 while held, then 1.5 again.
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
    // Even without an engine, m_speed goes back to the earlier rate.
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
    // Muting keeps the level in m_lastVolume, so unmuting restores it: 40, then 0, then 40.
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
    // Held to 0–100: at 98 a step of +5 gives 100. A non-finite delta is dropped before it reaches
    // the engine.
    m_engine->setVolume(std::clamp(m_engine->volume() + delta, 0.0, 100.0));
}

void PlayerScreen::setBrightness(double value)
{
    if (!std::isfinite(value))
        return;
    // The value is kept even without an engine; the engine gets the fifth entry of PlayerFormat's
    // brightness matrix divided by 255.
    m_brightness = std::clamp(value, -kBrightnessLimit, kBrightnessLimit);
    if (m_engine)
        m_engine->setBrightnessOffset(PlayerFormat::brightnessMatrix(m_brightness).at(4) / 255.0);
    emit stateChanged();
}

void PlayerScreen::chooseSpeed(double rate)
{
    // Zero, negative and non-finite rates are ignored.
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
    // Hiding the chrome also hides the controls, clears the seek notice and stops the hide timer;
    // showing it again starts the countdown.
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
    // fullScreen() is read from the window, which does not notify this object, so the change is
    // announced here.
    emit stateChanged();
}

QVariantList PlayerScreen::speedOptions() const
{
    QVariantList options;
    for (double rate : kSpeeds) {
        options.append(QVariantMap{{QStringLiteral("label"), PlayerFormat::speedLabel(rate)},
                                   {QStringLiteral("rate"), rate},
                                   {QStringLiteral("selected"), sameRate(rate, m_speed)}});
    }
    return options;
}

// --- Keys -----------------------------------------------------------------------------

bool PlayerScreen::handleKey(int key)
{
    // With no stream only Escape and Back are used, to close; every other key is left to the page.
    if (m_streamUrl.isEmpty()) {
        if (key == Qt::Key_Escape || key == Qt::Key_Back) {
            requestClose();
            return true;
        }
        return false;
    }
    // A handled key returns true even when there is no engine to act on, so it is consumed either
    // way.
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
        // In full screen the first Escape or Back only leaves full screen; the next one closes.
        if (fullScreen())
            toggleFullScreen();
        else
            requestClose();
        return true;
    default:
        return false;
    }
}

} // namespace kivelo
