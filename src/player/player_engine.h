#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace kivelo {

/// One audio or subtitle track as the engine lists it. The ids "auto" (the engine
/// chooses) and "no" (none) are the engine's pseudo-tracks; the file's own tracks use
/// the engine's numbering written in decimal.
struct PlayerTrack
{
    QString id;
    QString title;
    QString language;

    bool operator==(const PlayerTrack &other) const = default;
};

struct PlayerTrackLists
{
    QList<PlayerTrack> audio;
    QList<PlayerTrack> subtitles;

    /// Lists holding only the two pseudo-tracks, what a player shows before a file
    /// is loaded.
    static PlayerTrackLists pseudoOnly();

    bool operator==(const PlayerTrackLists &other) const = default;
};

inline constexpr char kAutoTrackId[] = "auto";
inline constexpr char kNoTrackId[] = "no";

/// What the player screen needs of a playback engine: one loaded item, its controls and
/// its state. Every value is the engine's last report; every signal is delivered on the
/// thread the engine lives on (the user-interface thread). Positions and durations are
/// whole milliseconds; a duration is 0 while unknown.
class PlayerEngine : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    /// Replaces whatever was loaded and starts playing `address` (an http(s) address or
    /// a file URL). `headers` are "Name: value" lines sent with every HTTP request for it.
    virtual void open(const QString &address, const QStringList &headers) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    /// Accepted while the item is still loading too.
    virtual void seek(qint64 positionMs) = 0;
    /// Above 0.
    virtual void setRate(double rate) = 0;
    /// 0 is silent, 100 the engine's normal level.
    virtual void setVolume(double volume) = 0;
    /// A track id from `tracks()`, including the pseudo-tracks.
    virtual void selectAudioTrack(const QString &id) = 0;
    virtual void selectSubtitleTrack(const QString &id) = 0;
    /// The picture is drawn with this offset added to red, green and blue on the
    /// 0..1 scale (-0.6..0.6).
    virtual void setBrightnessOffset(double offset) = 0;

    /// The engine can play at all; false when its library could not be loaded, and then
    /// nothing ever plays.
    virtual bool available() const { return true; }
    virtual bool playing() const = 0;
    virtual qint64 position() const = 0;
    virtual qint64 duration() const = 0;
    virtual double volume() const = 0;
    virtual bool buffering() const = 0;
    virtual PlayerTrackLists tracks() const = 0;
    /// The current choice of each list: a track id or a pseudo-track id.
    virtual QString audioTrack() const = 0;
    virtual QString subtitleTrack() const = 0;
    /// The subtitle line to show now, as plain text; empty when none.
    virtual QString subtitleText() const = 0;

signals:
    void playingChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void bufferingChanged();
    /// The track lists or the current choices changed.
    void tracksChanged();
    void subtitleTextChanged();
    /// The item could not be opened or broke off.
    void failed(const QString &reason);
};

} // namespace kivelo
