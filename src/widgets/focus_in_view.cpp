#include "widgets/focus_in_view.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace kivelo {

namespace {

// Room left between a revealed control and the view's edge, so its ring
// shows beside it.
constexpr qreal kRoom = 16;

// QQuickItemView::HighlightRangeMode::StrictlyEnforceRange.
constexpr int kStrictlyEnforceRange = 2;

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
            if (!m_window)
                return;
            follow(m_window->activeFocusItem());
            reveal(m_focused);
        });
    } else {
        follow(nullptr);
    }
    emit windowChanged();
}

void FocusInView::follow(QQuickItem *item)
{
    for (const QMetaObject::Connection &c : std::as_const(m_moves))
        disconnect(c);
    m_moves.clear();
    m_focused = item;
    // Every item between the control and the window moves it when it moves,
    // except the content of a scrolling view: that moves when it scrolls.
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        QQuickItem *holder = p->parentItem();
        if (holder && holder->inherits("QQuickFlickable") &&
            holder->property("contentItem").value<QQuickItem *>() == p) {
            continue;
        }
        m_moves << connect(p, &QQuickItem::xChanged, this, &FocusInView::revealLater)
                << connect(p, &QQuickItem::yChanged, this, &FocusInView::revealLater);
    }
}

void FocusInView::revealLater()
{
    // Once the layout has settled: a positioner moves its items one by one.
    if (m_revealPending)
        return;
    m_revealPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_revealPending = false;
            reveal(m_focused);
        },
        Qt::QueuedConnection);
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
        // A view that keeps its current item in place (a carousel of pages)
        // moves by its current item: it slides to the page holding the item.
        if (view->property("highlightRangeMode").toInt() == kStrictlyEnforceRange) {
            int index = -1;
            QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index),
                                      Q_ARG(qreal, place.center().x()),
                                      Q_ARG(qreal, place.center().y()));
            if (index >= 0 && index != view->property("currentIndex").toInt()) {
                // The view hands the focus to its new current page; it stays
                // on the control, with its ring when it had one.
                const QVariant reason = item->property("focusReason");
                QPointer<QQuickItem> kept(item);
                view->setProperty("currentIndex", index);
                if (!kept)
                    return;
                if (reason.isValid()) {
                    item->forceActiveFocus(Qt::FocusReason(reason.toInt()));
                    item->setProperty("focusReason", reason);
                } else {
                    item->forceActiveFocus();
                }
            }
            continue;
        }
        if (view->property("contentHeight").toReal() > view->height())
            scrollAlong(view, kVertical, view->height(), place.top(), place.bottom());
        if (view->property("contentWidth").toReal() > view->width())
            scrollAlong(view, kHorizontal, view->width(), place.left(), place.right());
    }
}

} // namespace kivelo
