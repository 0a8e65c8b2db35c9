#include "player/mpv_renderer.h"

#include "player/mpv_library.h"
#include "player/mpv_video_item.h"
#include "player/player_log.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <mpv/render_gl.h>

namespace kivelo {

namespace {

void *getProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(QByteArray(name))) : nullptr;
}

} // namespace

void MpvItemLink::requestUpdate()
{
    // Posting under the lock: the item cannot finish detaching (and be destroyed) while an
    // event is being posted to it, and events posted before are dropped with it.
    const std::lock_guard lock(m_mutex);
    if (MpvVideoItem *item = m_item)
        QMetaObject::invokeMethod(
            item,
            [item] {
                // The picture is drawn under the scene: a new frame is a new window frame.
                if (QQuickWindow *window = item->window())
                    window->update();
            },
            Qt::QueuedConnection);
}

void MpvItemLink::reportRenderer(bool ready)
{
    const std::lock_guard lock(m_mutex);
    if (MpvVideoItem *item = m_item) {
        QMetaObject::invokeMethod(
            item,
            [item, ready] {
                if (ready)
                    item->controller()->setRendererReady();
                else
                    item->controller()->setRendererGone();
            },
            Qt::QueuedConnection);
    }
}

void MpvItemLink::detach()
{
    const std::lock_guard lock(m_mutex);
    m_item = nullptr;
}

MpvRenderer::MpvRenderer(MpvHandlePtr mpv, std::shared_ptr<MpvItemLink> link, QQuickWindow *window)
    : m_mpv(std::move(mpv)), m_link(std::move(link)), m_window(window)
{
}

MpvRenderer::~MpvRenderer()
{
    if (m_context) {
        if (!QOpenGLContext::currentContext())
            qCWarning(lcPlayer) << "freeing the mpv render context without a current GL context";
        // mpv runs the update callback under a lock that this takes: once it returns, no
        // callback is running or will start.
        mpvApi()->render_context_set_update_callback(m_context, nullptr, nullptr);
        mpvApi()->render_context_free(m_context);
        m_context = nullptr;
        m_link->reportRenderer(false);
    }
    // When the item (and its controller) went first, this was the last owner of the core:
    // it is terminated here, after its render context is gone.
    m_mpv.reset();
}

void MpvRenderer::setTarget(QSize pixelSize, bool visible)
{
    m_pixelSize = pixelSize;
    m_visible = visible;
}

void MpvRenderer::createContext()
{
    mpv_opengl_init_params glInit{&getProcAddress, nullptr};
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
        {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &glInit},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (const int error = mpvApi()->render_context_create(&m_context, m_mpv.get(), params);
        error < 0) {
        qCWarning(lcPlayer) << "mpv render context not created:" << mpvApi()->error_string(error);
        m_context = nullptr;
        m_contextFailed = true;
        return;
    }
    mpvApi()->render_context_set_update_callback(m_context, &MpvRenderer::onUpdate, m_link.get());
    m_link->reportRenderer(true);
}

void MpvRenderer::onUpdate(void *context)
{
    // On one of mpv's threads, and no libmpv call is allowed here: only ask for a repaint.
    static_cast<MpvItemLink *>(context)->requestUpdate();
}

void MpvRenderer::paint()
{
    if (!m_visible || m_pixelSize.isEmpty() || m_contextFailed || !m_mpv)
        return;
    m_window->beginExternalCommands();
    // The first frame is drawn with the scene graph's GL context current, which is the
    // context mpv must render with for good.
    if (!m_context)
        createContext();
    if (m_context) {
        // The render pass has bound the window's render target: draw into it.
        GLint target = 0;
        QOpenGLContext::currentContext()->functions()->glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING,
                                                                     &target);
        mpv_opengl_fbo fbo{int(target), m_pixelSize.width(), m_pixelSize.height(), 0};
        // mpv expects OpenGL's default state; the scene graph may have left scissoring,
        // blending or a depth test on from its last frame.
        QQuickOpenGLUtils::resetOpenGLState();
        // A window's framebuffer has its origin at the bottom left.
        int flipY = 1;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        mpvApi()->render_context_render(m_context, params);
        // mpv leaves its own GL state behind; the scene graph expects its own.
        QQuickOpenGLUtils::resetOpenGLState();
    }
    m_window->endExternalCommands();
}

} // namespace kivelo
