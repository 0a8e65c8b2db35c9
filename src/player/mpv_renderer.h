#pragma once

#include "player/mpv_controller.h"

#include <QObject>
#include <QSize>

#include <memory>
#include <mutex>

struct mpv_render_context;
class QQuickWindow;

namespace kivelo {

class MpvVideoItem;

/// The way from the render thread and mpv's own threads back to the video item on the
/// GUI thread. The item detaches it when it is destroyed; the renderer (and the render
/// context's update callback) may outlive the item until the scene graph frees them.
class MpvItemLink
{
public:
    explicit MpvItemLink(MpvVideoItem *item) : m_item(item) {}

    /// A new video frame is waiting: schedule a repaint of the item. Any thread.
    void requestUpdate();
    /// The render context exists (true) or was freed (false). Any thread.
    void reportRenderer(bool ready);
    /// GUI thread, from the item's destructor: no further call reaches the item.
    void detach();

private:
    std::mutex m_mutex;
    MpvVideoItem *m_item;
};

/// Draws the core's video straight into the window, under the scene: the scene graph
/// clears the frame, this draws the picture (with its black bars) over the whole window,
/// then the items above it are drawn. One pass per video frame, where drawing into a
/// texture first and the texture into the window would be two.
///
/// Lives on the render thread: made in the item's synchronisation (GUI thread blocked),
/// called from the window's beforeRenderPassRecording, and deleted there too (a cleanup
/// job, or when the scene graph is invalidated), always with the GL context current. It
/// owns the mpv_render_context, freed (after its update callback is cleared) on deletion.
class MpvRenderer : public QObject
{
    Q_OBJECT
public:
    MpvRenderer(MpvHandlePtr mpv, std::shared_ptr<MpvItemLink> link, QQuickWindow *window);
    ~MpvRenderer() override;

    /// From the item's synchronisation: where and whether to draw.
    void setTarget(QSize pixelSize, bool visible);

    /// Draws the current video frame into the window's render target.
    void paint();

private:
    void createContext();
    static void onUpdate(void *context);

    MpvHandlePtr m_mpv;
    std::shared_ptr<MpvItemLink> m_link;
    QQuickWindow *m_window;
    mpv_render_context *m_context = nullptr;
    bool m_contextFailed = false;
    QSize m_pixelSize;
    bool m_visible = false;
};

} // namespace kivelo
