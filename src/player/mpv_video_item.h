#pragma once

#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace kivelo {

class MpvController;
class MpvItemLink;
class MpvRenderer;

/// A Qt Quick item that plays one video with libmpv and draws it, scaled to fit with its
/// proportions kept and black around it. It draws nothing else: no controls, no messages
/// and no subtitles (the current subtitle is in `subtitleText` for the application to draw).
/// The picture is drawn under the whole scene, over the entire window: the item is meant
/// to fill its window, and items above it must leave it uncovered where it should show.
///
/// Everything here runs on the GUI thread and never waits for the engine: requests are
/// sent asynchronously and the properties are the engine's last reported values, so a
/// value written (volume, speed) reads back once the engine has applied it.
/// From a handler of its own signals, delete it with deleteLater(), not at once.
/// When the system suspends or hides the application, or its window is minimised or
/// hidden, while it plays, it pauses (and does not resume by itself); losing the focus
/// to another window does not pause it. Requires the OpenGL scene graph
/// (QQuickWindow::setGraphicsApi(OpenGL) before the first window).
class MpvVideoItem : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    /// Milliseconds, truncated.
    Q_PROPERTY(qint64 position READ position NOTIFY positionChanged)
    /// Milliseconds; 0 until known.
    Q_PROPERTY(qint64 duration READ duration NOTIFY durationChanged)
    /// 0 is silent, 100 the engine's normal level.
    Q_PROPERTY(double volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(double speed READ speed WRITE setSpeed NOTIFY speedChanged)
    /// True while opening a file and while the engine waits for the network cache.
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    Q_PROPERTY(int bufferingPercent READ bufferingPercent NOTIFY bufferingPercentChanged)
    /// List of maps: id (int), type ("audio", "sub", "video"), title, lang, selected (bool).
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY tracksChanged)
    /// Id of the selected audio/subtitle track, 0 when none is.
    Q_PROPERTY(int audioTrack READ audioTrack NOTIFY tracksChanged)
    Q_PROPERTY(int subtitleTrack READ subtitleTrack NOTIFY tracksChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(bool eofReached READ eofReached NOTIFY eofReachedChanged)

public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    /// Replaces whatever was loaded and starts playing `url` (http, https or a file URL /
    /// absolute path). `headers` are "Name: value" lines sent with every HTTP request made
    /// for it; malformed lines are dropped. Waits, if needed, until the item is first drawn.
    Q_INVOKABLE void open(const QString &url, const QStringList &headers = {});
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    /// Accepted while the file is still opening too; applied once it is loaded.
    Q_INVOKABLE void seekTo(qint64 ms);
    /// Above 0; other values are ignored.
    Q_INVOKABLE void setSpeed(double speed);
    /// Clamped to 0..100.
    Q_INVOKABLE void setVolume(double volume);
    Q_INVOKABLE void setMuted(bool muted);
    /// A track id from `tracks`; 0 or -1 turns audio (subtitles) off.
    Q_INVOKABLE void setAudioTrack(int id);
    Q_INVOKABLE void setSubtitleTrack(int id);
    /// Lets the engine choose by its own rules (its "auto" choice).
    Q_INVOKABLE void setAudioTrackAuto();
    Q_INVOKABLE void setSubtitleTrackAuto();

    bool playing() const;
    bool paused() const;
    qint64 position() const;
    qint64 duration() const;
    double volume() const;
    bool muted() const;
    double speed() const;
    bool buffering() const;
    int bufferingPercent() const;
    QVariantList tracks() const;
    int audioTrack() const;
    int subtitleTrack() const;
    QString subtitleText() const;
    bool eofReached() const;

    MpvController *controller() const { return m_controller.get(); }

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void releaseResources() override;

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
    void fileLoaded();
    void playbackFailed(const QString &reason);

private:
    void followWindow(QQuickWindow *window);
    // Render thread, with the GUI thread blocked / with the scene graph going away.
    void synchronize();
    void dropRenderer();
    void scheduleRendererCleanup();
    void pauseWhenPutAway();

    std::unique_ptr<MpvController> m_controller;
    QMetaObject::Connection m_windowVisibility;
    QMetaObject::Connection m_windowSync;
    QMetaObject::Connection m_windowInvalidated;
    MpvRenderer *m_renderer = nullptr; // used on the render thread only
    std::shared_ptr<MpvItemLink> m_link;
};

} // namespace kivelo
