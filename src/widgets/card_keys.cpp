/*
 * Moves the focus between the cards of a QML ListView or GridView with the arrow keys. handle
 * finds the focused card's index from the card's centre and works out how many cards a row holds.
 * It asks neighbour for the target index, scrolls the view to it and gives the focus to the first
 * focusable item in the target's delegate. neighbour is plain arithmetic on indices, apart from
 * any view.
 */
#include "widgets/card_keys.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <cmath>

namespace kivelo {

namespace {

// QQuickItemView::PositionMode::Contain: scroll only as far as needed.
constexpr int kContain = 4;

// The holder itself when Tab can reach it, else the next item in the focus chain when that lies
// inside the holder; null otherwise, so the key goes on to the page.
QQuickItem *focusableIn(QQuickItem *holder)
{
    if (!holder)
        return nullptr;
    if (holder->activeFocusOnTab())
        return holder;
    QQuickItem *next = holder->nextItemInFocusChain(true);
    return next && holder->isAncestorOf(next) ? next : nullptr;
}

} // namespace

int CardKeys::neighbour(int from, int key, int count, int columns)
{
    if (from < 0 || from >= count || columns < 1)
        return -1;
    const int column = from % columns;
    switch (key) {
    case Qt::Key_Left:
        return column > 0 ? from - 1 : -1;
    case Qt::Key_Right:
        return column < columns - 1 && from + 1 < count ? from + 1 : -1;
    case Qt::Key_Up:
        return columns < count && from - columns >= 0 ? from - columns : -1;
    case Qt::Key_Down:
        if (columns >= count)
            return -1;
        // Example: 7 cards, 3 to a row; down from 4 or 5 lands on 6, and down from 6 finds
        // nothing.
        if (from + columns < count)
            return from + columns;
        // The last row is shorter: its last card, when it is a row further down.
        return (count - 1) / columns > from / columns ? count - 1 : -1;
    default:
        return -1;
    }
}

bool CardKeys::handle(QQuickItem *view, int key) const
{
    if (!view || !view->window())
        return false;
    QQuickItem *focused = view->window()->activeFocusItem();
    if (!focused || !view->isAncestorOf(focused))
        return false;
    auto *content = view->property("contentItem").value<QQuickItem *>();
    if (!content)
        return false;
    const QPointF centre =
        focused->mapToItem(content, QPointF(focused->width() / 2, focused->height() / 2));
    int from = -1;
    if (!QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, from),
                                   Q_ARG(qreal, centre.x()), Q_ARG(qreal, centre.y())))
        return false;
    const int count = view->property("count").toInt();
    int columns = 1;
    const QVariant cellWidth = view->property("cellWidth");
    if (cellWidth.isValid()) {
        // A grid's row holds as many whole cells as fit: 950 wide with 300-wide cells gives 3; a
        // zero cell width counts as 1.
        columns = std::max(1, int(std::floor(view->width() / std::max(1.0, cellWidth.toReal()))));
    } else if (view->property("orientation").toInt() == Qt::Horizontal) {
        columns = count;
    }
    const int to = neighbour(from, key, count, columns);
    if (to < 0)
        return false;
    // Scrolled first so that the target's delegate is created and itemAtIndex can return it.
    QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, to), Q_ARG(int, kContain));
    QQuickItem *holder = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, holder),
                              Q_ARG(int, to));
    QQuickItem *card = focusableIn(holder);
    if (!card)
        return false;
    card->forceActiveFocus(Qt::TabFocusReason);
    return true;
}

} // namespace kivelo
