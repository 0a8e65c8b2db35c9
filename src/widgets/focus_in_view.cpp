#include "widgets/focus_in_view.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace kivelo {

namespace {

// Room left between a revealed control and the view's edge, so its ring
// shows beside it.
constexpr qreal kRoom = 16;

struct Axis
{
    const char *position, *origin, *size, *before, *after;
};
constexpr Axis kVertical{"contentY", "originY", "contentHeight", "topMargin", "bottomMargin"};
constexpr Axis kHorizontal{"contentX", "originX", "contentWidth", "leftMargin", "rightMargin"};

void scrollAlong(QQuickItem *view, const Axis &axis, qreal extent, qreal start, qreal end)
{
    if (extent <= 0)
        return;
    const qreal position = view->property(axis.position).toReal();
    const qreal lowest =
        view->property(axis.origin).toReal() - view->property(axis.before).toReal();
    const qreal highest = view->property(axis.origin).toReal() +
                          view->property(axis.size).toReal() + view->property(axis.after).toReal() -
                          extent;
    const qreal to = FocusInView::scrolledTo(position, extent, start, end, kRoom, lowest, highest);
    if (to != position)
        view->setProperty(axis.position, to);
}

} // namespace

void FocusInView::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    disconnect(m_follow);
    m_window = window;
    if (m_window) {
        m_follow = connect(m_window, &QQuickWindow::activeFocusItemChanged, this, [this] {
            if (m_window)
                reveal(m_window->activeFocusItem());
        });
    }
    emit windowChanged();
}

qreal FocusInView::scrolledTo(qreal position, qreal extent, qreal start, qreal end, qreal room,
                              qreal lowest, qreal highest)
{
    qreal to = position;
    if (end - start + 2 * room > extent) {
        to = start - std::min(room, std::max<qreal>(0, (extent - (end - start)) / 2));
    } else if (start - room < position) {
        to = start - room;
    } else if (end + room > position + extent) {
        to = end + room - extent;
    }
    return std::clamp(to, lowest, std::max(lowest, highest));
}

void FocusInView::reveal(QQuickItem *item)
{
    if (!item || !item->isVisible())
        return;
    for (QQuickItem *view = item->parentItem(); view; view = view->parentItem()) {
        if (!view->inherits("QQuickFlickable"))
            continue;
        auto *content = view->property("contentItem").value<QQuickItem *>();
        if (!content || !content->isAncestorOf(item))
            continue;
        // Where the item lies on the view's content, which moves as it scrolls.
        const QRectF place = item->mapRectToItem(content, item->boundingRect());
        if (view->property("contentHeight").toReal() > view->height())
            scrollAlong(view, kVertical, view->height(), place.top(), place.bottom());
        if (view->property("contentWidth").toReal() > view->width())
            scrollAlong(view, kHorizontal, view->width(), place.left(), place.right());
    }
}

} // namespace kivelo
