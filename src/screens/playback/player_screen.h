#pragma once

#include "player/player_engine.h"
#include "screens/playback/player_format.h"
#include "screens/playback/player_media_session.h"
#include "screens/playback/player_progress.h"
#include "screens/playback/track_menu.h"

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <qcorotask.h>

namespace kivelo {

Q_DECLARE_LOGGING_CATEGORY(lcPlayerScreen)

/// The player: plays one video full-window, resumes where the user stopped, keeps the
/// viewing position while it plays, and holds the state of its controls and menus.
///
/// Opened with `title`, `streamUrl`, `historyKey` and, for a TV episode, `showKey`,
/// `seasonNumber` and `episodeNumber` (episode progress is kept only when all three are
/// given; -1 means not given); `artworkUrl`, when given, is the picture the desktop's
/// media controls show with the title. The page hands over its video item as `video` and calls
/// `start()` once it is complete.
///
/// Resuming and the progress saves are `progress()`'s; the track dialog's pending choices
/// are `trackMenu()`'s; the texts and numbers shown come from `PlayerFormat`; what the
/// desktop's media controls see and ask is `mediaSession()`'s, from the moment the stream
/// is opened until the screen closes.
class PlayerScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(PlayerScreenController)

    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString streamUrl READ streamUrl WRITE setStreamUrl NOTIFY inputsChanged)
    Q_PROPERTY(QString historyKey READ historyKey WRITE setHistoryKey NOTIFY inputsChanged)
    Q_PROPERTY(QString showKey READ showKey WRITE setShowKey NOTIFY inputsChanged)
    Q_PROPERTY(int seasonNumber READ seasonNumber WRITE setSeasonNumber NOTIFY inputsChanged)
    Q_PROPERTY(int episodeNumber READ episodeNumber WRITE setEpisodeNumber NOTIFY inputsChanged)
    Q_PROPERTY(QString artworkUrl READ artworkUrl WRITE setArtworkUrl NOTIFY inputsChanged)
    /// The page's MpvVideoItem.
    Q_PROPERTY(QQuickItem *video READ video WRITE setVideo NOTIFY inputsChanged)

    Q_PROPERTY(bool missingStreamUrl READ missingStreamUrl NOTIFY inputsChanged)
    /// The engine could not be started (its library is missing): nothing can play, the
    /// page says so instead of showing controls that do nothing.
    Q_PROPERTY(bool unavailable READ unavailable NOTIFY stateChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY stateChanged)
    /// The stream failed or stalled: "Unable to play this video." shows instead of the
    /// buffering cover.
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(double speed READ speed NOTIFY stateChanged)
    /// The rate as the speed button shows it: "1x", "1.5x".
    Q_PROPERTY(QString speedText READ speedText NOTIFY stateChanged)
    Q_PROPERTY(bool holdBoost READ holdBoost NOTIFY stateChanged)
    Q_PROPERTY(QString seekOverlayText READ seekOverlayText NOTIFY stateChanged)
    Q_PROPERTY(double brightness READ brightness NOTIFY stateChanged)
    Q_PROPERTY(double volume READ volume NOTIFY stateChanged)
    /// What one wheel notch or arrow key adds to or takes from the volume.
    Q_PROPERTY(int volumeStep READ volumeStep CONSTANT)
    Q_PROPERTY(bool muted READ muted NOTIFY stateChanged)
    Q_PROPERTY(bool pipSupported READ pipSupported NOTIFY stateChanged)
    Q_PROPERTY(bool pipChromeHidden READ pipChromeHidden NOTIFY stateChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY stateChanged)

    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    Q_PROPERTY(qint64 duration READ duration NOTIFY positionChanged)
    Q_PROPERTY(QString positionText READ positionText NOTIFY positionChanged)
    Q_PROPERTY(QString durationText READ durationText NOTIFY positionChanged)
    /// The seek slider runs from 0 to `seekMaximum` and stands at `seekValue`.
    Q_PROPERTY(double seekMaximum READ seekMaximum NOTIFY positionChanged)
    Q_PROPERTY(double seekValue READ seekValue NOTIFY positionChanged)

    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)

    /// {label, rate, selected} for each chip of the speed sheet.
    Q_PROPERTY(QVariantList speedOptions READ speedOptions NOTIFY stateChanged)
    /// The track dialog, as prepared by `prepareTrackMenu()`: {label, id, selected}.
    Q_PROPERTY(QVariantList audioOptions READ audioOptions NOTIFY trackMenuChanged)
    Q_PROPERTY(QVariantList subtitleOptions READ subtitleOptions NOTIFY trackMenuChanged)
    /// Both lists have entries: the dialog shows tabs; otherwise the one list under a
    /// section title.
    Q_PROPERTY(bool trackTabs READ trackTabs NOTIFY trackMenuChanged)
    Q_PROPERTY(QString trackSectionTitle READ trackSectionTitle NOTIFY trackMenuChanged)
    Q_PROPERTY(bool trackSectionIsAudio READ trackSectionIsAudio NOTIFY trackMenuChanged)

public:
    static constexpr int kHideDelayMs = 3000;
    static constexpr int kSeekNoticeMs = 700;
    static constexpr int kStallLimitMs = 30000;
    static constexpr double kDefaultVolume = 100.0;
    static constexpr double kVolumeStep = 5.0;
    static constexpr double kBrightnessLimit = PlayerFormat::kBrightnessLimit;

    explicit PlayerScreen(QObject *parent = nullptr);
    ~PlayerScreen() override;

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString streamUrl() const { return m_streamUrl; }
    void setStreamUrl(const QString &streamUrl);
    QString historyKey() const { return m_historyKey; }
    void setHistoryKey(const QString &historyKey);
    QString showKey() const { return m_showKey; }
    void setShowKey(const QString &showKey);
    int seasonNumber() const { return m_seasonNumber; }
    void setSeasonNumber(int seasonNumber);
    int episodeNumber() const { return m_episodeNumber; }
    void setEpisodeNumber(int episodeNumber);
    QString artworkUrl() const { return m_artworkUrl; }
    void setArtworkUrl(const QString &artworkUrl);
    QQuickItem *video() const { return m_video; }
    void setVideo(QQuickItem *video);

    /// For tests: an engine of their own instead of the video item's, and shorter periods
    /// (the database and the save period are `progress()`'s).
    void setEngine(std::unique_ptr<PlayerEngine> engine);
    void setStallLimitMs(int ms) { m_stallTimer.setInterval(ms); }
    void setHideDelayMs(int ms) { m_hideTimer.setInterval(ms); }
    PlayerEngine *engine() const { return m_engine.get(); }
    /// For tests: the timers that hide the controls and end a stall are counting.
    bool hideTimerActive() const { return m_hideTimer.isActive(); }
    bool stallTimerActive() const { return m_stallTimer.isActive(); }
    PlayerProgress &progress() { return m_progress; }
    const TrackMenu &trackMenu() const { return m_trackMenu; }
    const PlayerMediaSession &mediaSession() const { return m_media; }
    /// `start()` has run.
    bool started() const { return m_started; }

    bool missingStreamUrl() const { return m_streamUrl.isEmpty(); }
    bool unavailable() const { return m_unavailable; }
    bool controlsVisible() const { return m_controlsVisible; }
    bool playing() const { return m_playing; }
    bool buffering() const { return m_buffering; }
    bool failed() const { return m_failed; }
    double speed() const { return m_speed; }
    QString speedText() const { return PlayerFormat::speedLabel(m_speed); }
    bool holdBoost() const { return m_holdBoost; }
    QString seekOverlayText() const { return m_seekOverlayText; }
    double brightness() const { return m_brightness; }
    double volume() const;
    bool muted() const { return volume() == 0; }
    int volumeStep() const { return static_cast<int>(kVolumeStep); }
    bool pipSupported() const { return m_pipSupported; }
    bool pipChromeHidden() const { return m_pipChromeHidden; }
    bool fullScreen() const;
    double lastVolume() const { return m_lastVolume; }
    PlayerTrackLists tracks() const { return m_tracks; }

    qint64 position() const { return m_position; }
    qint64 duration() const { return m_duration; }
    QString positionText() const { return PlayerFormat::timeLabel(m_position); }
    QString durationText() const { return PlayerFormat::timeLabel(m_duration); }
    double seekMaximum() const;
    double seekValue() const;
    QString subtitleText() const { return m_subtitleText; }

    QVariantList speedOptions() const;
    QVariantList audioOptions() const { return m_trackMenu.audioOptions(); }
    QVariantList subtitleOptions() const { return m_trackMenu.subtitleOptions(); }
    bool trackTabs() const { return m_trackMenu.tabs(); }
    QString trackSectionTitle() const { return m_trackMenu.sectionTitle(); }
    bool trackSectionIsAudio() const { return m_trackMenu.sectionIsAudio(); }

    /// Opens the stream and starts resuming; once, when the page is first shown.
    Q_INVOKABLE void start();

    /// A tap on the video.
    Q_INVOKABLE void toggleControls();
    Q_INVOKABLE void startHideTimer();
    /// The main button: pause when playing, play otherwise; restarts the hide timer.
    Q_INVOKABLE void playPause();
    Q_INVOKABLE void stepBack();
    Q_INVOKABLE void stepForward();
    /// From the seek slider, in milliseconds.
    Q_INVOKABLE void seekTo(double positionMs);
    /// A double tap at `x` in a window `width` wide: 5 s back on the left half, 5 s on.
    Q_INVOKABLE void doubleTap(double x, double width);
    Q_INVOKABLE void holdStart();
    Q_INVOKABLE void holdEnd();
    Q_INVOKABLE void toggleMute();
    Q_INVOKABLE void changeVolume(double delta);
    Q_INVOKABLE void setBrightness(double value);
    Q_INVOKABLE void chooseSpeed(double rate);
    Q_INVOKABLE void togglePipChrome();
    Q_INVOKABLE void toggleFullScreen();

    /// Builds the track dialog's lists from the last reported tracks, with the current
    /// choices pending. False when there is no track at all to choose.
    Q_INVOKABLE bool prepareTrackMenu();
    Q_INVOKABLE void choosePendingAudio(const QString &id);
    Q_INVOKABLE void choosePendingSubtitle(const QString &id);
    /// "OK": selects the pending audio, then the pending subtitle track.
    Q_INVOKABLE void applyTrackChoice();

    /// The back control and the system's back request: after the advert hook, the
    /// screen closes.
    Q_INVOKABLE void requestClose();
    /// A key pressed while the player has the focus; true when it was used.
    Q_INVOKABLE bool handleKey(int key);

signals:
    void inputsChanged();
    void stateChanged();
    void positionChanged();
    void subtitleTextChanged();
    void tracksChanged();
    void trackMenuChanged();
    /// The screen asked to close (after the advert hook).
    void closing();

private:
    void attachEngine();
    void initPlayer();
    void onPositionChanged();
    void onPlayingChanged();
    void onBufferingChanged();
    void onVolumeChanged();
    void onTracksChanged();
    void fail();
    /// The stream gives data again after a failure: the message goes.
    void recover();
    QCoro::Task<> askPipSupport();
    QCoro::Task<> leave();
    void showSeekOverlay(const QString &text);

    // Inputs.
    QString m_title;
    QString m_streamUrl;
    QString m_historyKey;
    QString m_showKey;
    int m_seasonNumber = -1;
    int m_episodeNumber = -1;
    QString m_artworkUrl;
    QPointer<QQuickItem> m_video;

    std::unique_ptr<PlayerEngine> m_engine;
    bool m_started = false;
    bool m_leaving = false;

    PlayerTrackLists m_tracks = PlayerTrackLists::pseudoOnly();
    bool m_pipSupported = false;
    bool m_pipChromeHidden = false;
    bool m_controlsVisible = true;
    QTimer m_hideTimer;
    double m_lastVolume = kDefaultVolume;
    double m_brightness = 0.0;
    bool m_buffering = false;
    bool m_playing = false;
    bool m_failed = false;
    bool m_unavailable = false;
    // Where the video stood when the message came; moving on from there is playing again.
    qint64 m_failedAtMs = 0;
    QTimer m_stallTimer;
    double m_speed = 1.0;
    double m_speedBeforeHold = 1.0;
    bool m_holdBoost = false;
    QString m_seekOverlayText;
    QTimer m_seekOverlayTimer;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    QString m_subtitleText;

    PlayerProgress m_progress{*this};
    TrackMenu m_trackMenu;
    PlayerMediaSession m_media{*this};
};

} // namespace kivelo
