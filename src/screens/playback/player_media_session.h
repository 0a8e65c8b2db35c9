#pragma once

#include "platform/media_controls.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QtGlobal>

namespace kivelo {

class PlayerScreen;

/// The player as the desktop's media controls and media keys see it: published while a
/// stream is open, with the title, picture, length, position, play state, speed and
/// volume the screen shows, and the desktop's requests carried out with the screen's own
/// operations (Stop leaves the player as the back control does; Raise brings its window
/// to the front).
class PlayerMediaSession
{
public:
    /// Beyond what playback itself could have moved in the time passed, a change of
    /// position is a jump (a seek, a resume), which the desktop is told of.
    static constexpr qint64 kJumpToleranceMs = 1000;

    explicit PlayerMediaSession(PlayerScreen &screen);
    ~PlayerMediaSession();
    PlayerMediaSession(const PlayerMediaSession &) = delete;
    PlayerMediaSession &operator=(const PlayerMediaSession &) = delete;

    /// Publishes the player with the screen's current state and follows it from then on.
    void activate();
    /// Withdraws it; nothing of the desktop's reaches the screen any more.
    void deactivate();
    /// The published controls; null while withdrawn.
    MediaControls *controls() const { return m_controls; }

    /// Whether moving from `fromMs` to `toMs` in `elapsedMs` of playback at `rate` is a
    /// jump rather than playback moving on (or standing still while it waits for data).
    static bool isJump(qint64 fromMs, qint64 toMs, qint64 elapsedMs, double rate);

private:
    void follow();
    // Each copies a part of what the screen shows into the controls.
    void updateIdentity();
    void updateRateRange();
    void updateMetadata();
    void updateState();
    void updatePosition();
    void play(bool playing);
    void seekBy(qint64 offsetUs);
    void seekTo(qint64 positionUs);
    void setVolume(double volume);
    void raise();

    PlayerScreen &m_screen;
    QPointer<MediaControls> m_controls;
    qint64 m_lastPositionMs = 0;
    QElapsedTimer m_sinceLastPosition;
};

} // namespace kivelo
