#include "player/mpv_video_item.h"

#include "player/mpv_controller.h"
#include "player/mpv_renderer.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QRunnable>

namespace kivelo {

MpvVideoItem::MpvVideoItem(QQuickItem *parent)
    : QQuickItem(parent), m_controller(std::make_unique<MpvController>()),
      m_link(std::make_shared<MpvItemLink>(this))
{
    MpvController *c = m_controller.get();
    connect(c, &MpvController::playingChanged, this, &MpvVideoItem::playingChanged);
    connect(c, &MpvController::pausedChanged, this, &MpvVideoItem::pausedChanged);
    connect(c, &MpvController::positionChanged, this, &MpvVideoItem::positionChanged);
    connect(c, &MpvController::durationChanged, this, &MpvVideoItem::durationChanged);
    connect(c, &MpvController::volumeChanged, this, &MpvVideoItem::volumeChanged);
    connect(c, &MpvController::mutedChanged, this, &MpvVideoItem::mutedChanged);
    connect(c, &MpvController::speedChanged, this, &MpvVideoItem::speedChanged);
    connect(c, &MpvController::bufferingChanged, this, &MpvVideoItem::bufferingChanged);
    connect(c, &MpvController::bufferingPercentChanged, this,
            &MpvVideoItem::bufferingPercentChanged);
    connect(c, &MpvController::tracksChanged, this, &MpvVideoItem::tracksChanged);
    connect(c, &MpvController::subtitleTextChanged, this, &MpvVideoItem::subtitleTextChanged);
    connect(c, &MpvController::eofReachedChanged, this, &MpvVideoItem::eofReachedChanged);
    connect(c, &MpvController::fileLoaded, this, &MpvVideoItem::fileLoaded);
    connect(c, &MpvController::playbackFailed, this, &MpvVideoItem::playbackFailed);

    // When the system suspends or hides the application, playback pauses and stays paused
    // when it comes back: the user resumes it.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationSuspended || state == Qt::ApplicationHidden)
                    pauseWhenPutAway();
            });
    // Made with a parent already in a window, the scene change came before this class
    // could hear it.
    followWindow(window());
}

void MpvVideoItem::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        followWindow(value.window);
    else if (change == ItemVisibleHasChanged && window())
        window()->update();
}

void MpvVideoItem::followWindow(QQuickWindow *window)
{
    disconnect(m_windowVisibility);
    disconnect(m_windowSync);
    disconnect(m_windowInvalidated);
    if (window) {
        m_windowSync = connect(window, &QQuickWindow::beforeSynchronizing, this,
                               &MpvVideoItem::synchronize, Qt::DirectConnection);
        m_windowInvalidated = connect(window, &QQuickWindow::sceneGraphInvalidated, this,
                                      &MpvVideoItem::dropRenderer, Qt::DirectConnection);
        window->update();
        // A minimised or hidden window is put away; an unfocused one (alt-tab) is not.
        m_windowVisibility = connect(
            window, &QWindow::visibilityChanged, this, [this](QWindow::Visibility visibility) {
                if (visibility == QWindow::Minimized || visibility == QWindow::Hidden)
                    pauseWhenPutAway();
            });
    }
}

void MpvVideoItem::pauseWhenPutAway()
{
    if (playing())
        pause();
}

MpvVideoItem::~MpvVideoItem()
{
    // Order matters: first nothing from the render side reaches this item any more, then
    // the renderer goes on the render thread, then the controller lets go of the core
    // (which the renderer may still hold until then).
    m_link->detach();
    disconnect(m_windowSync);
    disconnect(m_windowInvalidated);
    scheduleRendererCleanup();
    m_controller.reset();
}

namespace {

// Deletes the renderer on the render thread with the GL context current.
class RendererCleanup : public QRunnable
{
public:
    explicit RendererCleanup(MpvRenderer *renderer) : m_renderer(renderer) {}
    void run() override { delete m_renderer; }

private:
    MpvRenderer *m_renderer;
};

} // namespace

void MpvVideoItem::scheduleRendererCleanup()
{
    if (!m_renderer)
        return;
    if (QQuickWindow *w = window())
        w->scheduleRenderJob(new RendererCleanup(m_renderer),
                             QQuickWindow::BeforeSynchronizingStage);
    else
        delete m_renderer; // the scene graph is gone: there is no context to free it with
    m_renderer = nullptr;
}

void MpvVideoItem::releaseResources()
{
    scheduleRendererCleanup();
}

void MpvVideoItem::synchronize()
{
    // Render thread, GUI thread blocked: the item's state may be read.
    QQuickWindow *w = window();
    if (!w)
        return;
    if (!m_renderer) {
        m_renderer = new MpvRenderer(m_controller->handle(), m_link, w);
        connect(w, &QQuickWindow::beforeRenderPassRecording, m_renderer, &MpvRenderer::paint,
                Qt::DirectConnection);
    }
    m_renderer->setTarget((QSizeF(w->size()) * w->effectiveDevicePixelRatio()).toSize(),
                          isVisible() && width() > 0 && height() > 0);
}

void MpvVideoItem::dropRenderer()
{
    // Render thread, the scene graph going away with the GL context current.
    delete m_renderer;
    m_renderer = nullptr;
}

void MpvVideoItem::open(const QString &url, const QStringList &headers)
{
    m_controller->open(url, headers);
}

void MpvVideoItem::play()
{
    m_controller->play();
}
void MpvVideoItem::pause()
{
    m_controller->pause();
}
void MpvVideoItem::seekTo(qint64 ms)
{
    m_controller->seekTo(ms);
}
void MpvVideoItem::setSpeed(double speed)
{
    m_controller->setSpeed(speed);
}
void MpvVideoItem::setVolume(double volume)
{
    m_controller->setVolume(volume);
}
void MpvVideoItem::setMuted(bool muted)
{
    m_controller->setMuted(muted);
}
void MpvVideoItem::setAudioTrack(int id)
{
    m_controller->setAudioTrack(id);
}
void MpvVideoItem::setSubtitleTrack(int id)
{
    m_controller->setSubtitleTrack(id);
}
void MpvVideoItem::setAudioTrackAuto()
{
    m_controller->setAudioTrackAuto();
}
void MpvVideoItem::setSubtitleTrackAuto()
{
    m_controller->setSubtitleTrackAuto();
}

bool MpvVideoItem::playing() const
{
    return m_controller->playing();
}
bool MpvVideoItem::paused() const
{
    return m_controller->paused();
}
qint64 MpvVideoItem::position() const
{
    return m_controller->position();
}
qint64 MpvVideoItem::duration() const
{
    return m_controller->duration();
}
double MpvVideoItem::volume() const
{
    return m_controller->volume();
}
bool MpvVideoItem::muted() const
{
    return m_controller->muted();
}
double MpvVideoItem::speed() const
{
    return m_controller->speed();
}
bool MpvVideoItem::buffering() const
{
    return m_controller->buffering();
}
int MpvVideoItem::bufferingPercent() const
{
    return m_controller->bufferingPercent();
}
QVariantList MpvVideoItem::tracks() const
{
    return m_controller->tracks();
}
int MpvVideoItem::audioTrack() const
{
    return m_controller->audioTrack();
}
int MpvVideoItem::subtitleTrack() const
{
    return m_controller->subtitleTrack();
}
QString MpvVideoItem::subtitleText() const
{
    return m_controller->subtitleText();
}
bool MpvVideoItem::eofReached() const
{
    return m_controller->eofReached();
}

} // namespace kivelo
