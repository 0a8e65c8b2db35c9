#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace kivelo {

Q_DECLARE_LOGGING_CATEGORY(lcMediaControls)

/// What the desktop shows of the item being played.
struct MediaInfo
{
    QString title;
    /// The address of its picture; empty when it has none.
    QString artUrl;
    /// Microseconds; 0 while unknown.
    qint64 lengthUs = 0;

    bool operator==(const MediaInfo &other) const = default;
};

enum class MediaPlaybackStatus {
    Stopped, ///< nothing is loaded
    Playing,
    Paused,
};

/// The desktop's media controls and media keys: while a player is open it is published
/// to the desktop with what it plays and its state, and the desktop's requests come
/// back as signals for the player to carry out.
///
/// This class holds the published state and does nothing with it; `create()` gives the
/// implementation for the desktop the program runs on, which publishes it (a plain
/// `MediaControls` where the desktop offers nothing). The state may be set before and
/// after publishing; only what changes while published is announced. Positions and
/// lengths are microseconds, the volume runs from 0 (silent) to 1 (normal) and the rate
/// is the playback speed (1 = normal).
class MediaControls : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<MediaControls *(QObject *parent)>;

    explicit MediaControls(QObject *parent = nullptr);
    ~MediaControls() override;

    /// This platform's media controls, owned by `parent`; a test's factory when one is
    /// set.
    static MediaControls *create(QObject *parent);
    /// Replaces what `create()` makes (tests point it at a bus of their own) and returns
    /// the previous factory; an empty one brings back the platform's.
    static Factory setFactory(Factory factory);

    /// Publishes the player (true) or withdraws it (false). Returns whether it is
    /// published now: false when the desktop has no place for it. Never throws.
    bool setActive(bool active);
    bool active() const { return m_active; }

    /// The program's name as the desktop shows it and the id of its desktop entry
    /// (empty when it has none).
    void setIdentity(const QString &identity, const QString &desktopEntry);
    void setMetadata(const MediaInfo &info);
    void setPlaybackStatus(MediaPlaybackStatus status);
    /// Where playback stands while it moves on by itself; nothing is announced.
    void setPosition(qint64 positionUs);
    /// The position jumped (a seek, a resume) rather than moved on with playback:
    /// the desktop is told, so it does not extrapolate from the old place.
    void jumpTo(qint64 positionUs);
    void setRate(double rate);
    /// The rates the player can play at.
    void setRateRange(double minimum, double maximum);
    void setVolume(double volume);

    QString identity() const { return m_identity; }
    QString desktopEntry() const { return m_desktopEntry; }
    MediaInfo metadata() const { return m_metadata; }
    MediaPlaybackStatus playbackStatus() const { return m_status; }
    qint64 position() const { return m_position; }
    double rate() const { return m_rate; }
    double minimumRate() const { return m_minimumRate; }
    double maximumRate() const { return m_maximumRate; }
    double volume() const { return m_volume; }

signals:
    void playRequested();
    void pauseRequested();
    void playPauseRequested();
    /// Stop: the player closes.
    void stopRequested();
    /// Move by `offsetUs` (negative: back).
    void seekRequested(qint64 offsetUs);
    /// Move to `positionUs`, at least 0 and at most the length when that is known.
    void setPositionRequested(qint64 positionUs);
    /// Bring the player's window to the front.
    void raiseRequested();
    /// 0 to 1.
    void volumeRequested(double volume);
    /// Within the rate range; a request for 0 comes as `pauseRequested`.
    void rateRequested(double rate);

protected:
    enum class Change {
        Identity,
        Metadata,
        PlaybackStatus,
        Rate,
        RateRange,
        Volume,
    };

    /// Makes the player known to the desktop; false when it cannot be.
    virtual bool publish() { return false; }
    virtual void withdraw() {}
    /// A published value changed (called only while published).
    virtual void announce(Change change) { Q_UNUSED(change); }
    /// The position jumped (called only while published).
    virtual void announceJump(qint64 positionUs) { Q_UNUSED(positionUs); }

private:
    void changed(Change change);

    bool m_active = false;
    QString m_identity;
    QString m_desktopEntry;
    MediaInfo m_metadata;
    MediaPlaybackStatus m_status = MediaPlaybackStatus::Stopped;
    qint64 m_position = 0;
    double m_rate = 1.0;
    double m_minimumRate = 1.0;
    double m_maximumRate = 1.0;
    double m_volume = 1.0;
};

} // namespace kivelo
