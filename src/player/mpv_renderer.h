#pragma once

#include "player/mpv_controller.h"

#include <QQuickFramebufferObject>

#include <memory>
#include <mutex>

struct mpv_render_context;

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

/// Draws the core's video into the item's framebuffer. Lives on the render thread and
/// owns the mpv_render_context, created with the OpenGL context current in the first
/// createFramebufferObject() and freed (after its update callback is cleared) in the
/// destructor, which the scene graph also runs with the context current.
class MpvRenderer : public QQuickFramebufferObject::Renderer
{
public:
    MpvRenderer(MpvHandlePtr mpv, std::shared_ptr<MpvItemLink> link);
    ~MpvRenderer() override;
    MpvRenderer(const MpvRenderer &) = delete;
    MpvRenderer &operator=(const MpvRenderer &) = delete;

    QOpenGLFramebufferObject *createFramebufferObject(const QSize &size) override;
    void render() override;

private:
    void createContext();
    static void onUpdate(void *context);

    MpvHandlePtr m_mpv;
    std::shared_ptr<MpvItemLink> m_link;
    mpv_render_context *m_context = nullptr;
    bool m_contextFailed = false;
};

} // namespace kivelo
