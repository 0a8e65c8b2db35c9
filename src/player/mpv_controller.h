#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

struct mpv_handle;
struct mpv_event;
struct mpv_event_property;

namespace kivelo {

/// Shared owner of one mpv core. The controller holds it for its whole life and the
/// renderer for as long as its render context exists; whichever lets go last terminates
/// the core, so mpv_terminate_destroy always follows mpv_render_context_free.
using MpvHandlePtr = std::shared_ptr<mpv_handle>;

/// Owns the mpv core of one video item and lives on the GUI thread.
///
/// Every request is sent with the asynchronous API, so nothing here blocks the GUI on the
/// engine. The engine's state reaches the GUI only through observed properties, which are
/// cached here and announced by the change signals.
class MpvController : public QObject
{
    Q_OBJECT
public:
    explicit MpvController(QObject *parent = nullptr);
    ~MpvController() override;

    /// The core, for the renderer's render context; null when mpv could not be started.
    MpvHandlePtr handle() const { return m_mpv; }

    /// Called when a render context exists for the core. Until then a file is not loaded
    /// (the engine would find no video output), so an open waits here.
    void setRendererReady();
    /// Called when the render context was freed while this controller lives on (the
    /// window's graphics were released); the next open waits for a new one.
    void setRendererGone();
    bool isRendererReady() const { return m_rendererReady; }

    /// Replaces whatever was loaded with `address` and starts playing it. `headers` are
    /// "Name: value" lines sent with every HTTP request for it. A refused address (see
    /// mediaTargetForAddress) stops playback, loads nothing and reports playbackFailed.
    void open(const QString &address, const QStringList &headers);
    void play();
    void pause();
    /// Jumps to `positionMs`; while a file is still opening, the jump is made once it is loaded.
    void seekTo(qint64 positionMs);
    /// Playback rate; values that are not finite or not above 0 are ignored.
    void setSpeed(double speed);
    /// 0 is silent, 100 the engine's normal level; clamped to that range.
    void setVolume(double volume);
    void setMuted(bool muted);
    /// A track id from `tracks()`; 0 or less turns the audio (or subtitles) off.
    void setAudioTrack(int id);
    void setSubtitleTrack(int id);
    /// Lets the engine choose the track by its own rules.
    void setAudioTrackAuto();
    void setSubtitleTrackAuto();
    /// Adds `offset` (-1..1, 1 being full scale) to red, green and blue of the picture.
    void setBrightness(double offset);

    bool playing() const { return m_playing; }
    bool paused() const { return m_pause; }
    qint64 position() const { return m_positionMs; }
    /// 0 until known.
    qint64 duration() const { return m_durationMs; }
    double volume() const { return m_volume; }
    bool muted() const { return m_mute; }
    double speed() const { return m_speed; }
    bool buffering() const { return m_buffering; }
    /// How full the network cache is while buffering, 0 to 100.
    int bufferingPercent() const { return m_bufferingPercent; }
    /// One map per track of the file: id (int), type ("audio", "sub" or "video"),
    /// title, lang (empty when absent) and selected (bool), in the engine's order.
    QVariantList tracks() const { return m_tracks; }
    /// Id of the selected audio or subtitle track, 0 when none is.
    int audioTrack() const { return m_audioTrack; }
    int subtitleTrack() const { return m_subtitleTrack; }
    /// The track choices as made: "auto" (the engine's choice), "no" or a track id.
    QString audioChoice() const { return m_audioChoice; }
    QString subtitleChoice() const { return m_subtitleChoice; }
    /// Text of the subtitle shown now; the engine does not draw it, the application does.
    QString subtitleText() const { return m_subtitleText; }
    bool eofReached() const { return m_eofReached; }

signals:
    void playingChanged();
    void pausedChanged();
    void positionChanged();
    void durationChanged();
    void volumeChanged();
    void mutedChanged();
    void speedChanged();
    void bufferingChanged();
    void bufferingPercentChanged();
    void tracksChanged();
    void subtitleTextChanged();
    void eofReachedChanged();
    /// The file opened last is loaded (its duration and tracks are known).
    void fileLoaded();
    /// The file opened last could not be opened or broke off.
    void playbackFailed(const QString &reason);

private:
    // Where the file opened last is on its way into the engine.
    enum class Phase {
        Idle,               // nothing opened, or it ended
        WaitingForRenderer, // open() came before the render context
        SettingHeaders,     // headers sent, loadfile follows their reply
        Loading,            // loadfile sent, file not loaded yet
        Loaded,
    };
    struct PendingOpen
    {
        QString target;
        QStringList headerFields;
    };
    // What the engine last said about the playlist entry it is working on.
    struct EngineEntry
    {
        std::int64_t id = 0;
        bool loaded = false;
        bool restarted = false;
        bool ended = false;
        int endError = 0;
    };

    static void onWakeup(void *context);
    void drainEvents();
    void handleEvent(const mpv_event &event);
    void handleReply(const mpv_event &event);
    void handlePropertyChange(std::uint64_t id, const mpv_event_property &property);
    void sendHeaders();
    void sendLoadfile();
    void sendSeek(qint64 positionMs);
    void sendFlag(const char *property, bool value);
    void sendDouble(const char *property, double value);
    void sendString(const char *property, const char *value);
    void sendCommand(std::initializer_list<const char *> args);
    void setTrack(const char *property, int id);
    void followEngineEntry();
    void updateDerivedState();
    std::uint64_t replyTag(std::uint64_t kind) const;

    MpvHandlePtr m_mpv;
    std::atomic<bool> m_drainQueued{false};
    bool m_rendererReady = false;
    bool m_hadRenderer = false;

    Phase m_phase = Phase::Idle;
    std::optional<PendingOpen> m_pendingOpen;
    std::optional<qint64> m_pendingSeekMs;
    std::uint32_t m_openGeneration = 0;
    std::int64_t m_currentEntryId = 0; // playlist entry of the file opened last, once known
    EngineEntry m_engineEntry;

    // Cached engine state.
    bool m_pause = false;
    bool m_pausedForCache = false;
    bool m_idleActive = true;
    bool m_eofReached = false;
    qint64 m_positionMs = 0;
    qint64 m_durationMs = 0;
    double m_volume = 100.0;
    bool m_mute = false;
    double m_speed = 1.0;
    int m_bufferingPercent = 0;
    QVariantList m_tracks;
    int m_audioTrack = 0;
    int m_subtitleTrack = 0;
    // The engine draws the chosen subtitles itself (a picture track); off for text ones.
    bool m_engineDrawsSubtitles = false;
    int m_lastVideoTrack = 0; // to select again when a new render context replaces the old
    QString m_subtitleText;
    QString m_audioChoice = QStringLiteral("auto");
    QString m_subtitleChoice = QStringLiteral("auto");

    // Derived from the above.
    bool m_playing = false;
    bool m_buffering = false;
};

} // namespace kivelo
