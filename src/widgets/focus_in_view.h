#pragma once
// The control with the focus is always in view: whenever the focus moves (a
// Tab, an arrow, a screen handing the focus back) or the page is laid out
// anew around it (a row added above it), every scrolling view around the
// control scrolls as little as needed to show it whole, so its focus ring is
// never drawn off the page or past a row's edge. Scrolling by the user is
// left alone.
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace kivelo {

class FocusInView : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The window whose focus is followed.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    using QObject::QObject;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    /// Scrolls every view that holds `item` (the innermost first) so that
    /// `item` shows whole, with a little room around it where there is some.
    static void reveal(QQuickItem *item);

    /// The position a view scrolled to `position` (with `extent` in sight)
    /// takes to show the span from `start` to `end` with `room` around it,
    /// kept between `lowest` and `highest`: unchanged when it shows already;
    /// the span's start when it is longer than the view.
    static qreal scrolledTo(qreal position, qreal extent, qreal start, qreal end, qreal room,
                            qreal lowest, qreal highest);

signals:
    void windowChanged();

private:
    void follow(QQuickItem *item);
    void revealLater();

    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_follow;
    /// The focused control and the layout moves it is watched for.
    QPointer<QQuickItem> m_focused;
    QList<QMetaObject::Connection> m_moves;
    bool m_revealPending = false;
};

} // namespace kivelo
