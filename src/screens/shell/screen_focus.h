#pragma once
// Where the keyboard focus goes when a screen comes on top of the stack:
// back to the control that opened the screen above it (the card, the
// episode, the result), else to the screen's first control. Focus belongs to
// the user: a screen never leaves it on nothing, and it lands where the user
// left it.
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <vector>

class QQuickItem;

namespace kivelo {

class ScreenFocus : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    using QObject::QObject;

    /// Another screen is about to be opened over `screen`: the control of
    /// `screen` that has the focus now is the one that opened it, and gets
    /// the focus back when `screen` is on top again.
    Q_INVOKABLE void cover(QQuickItem *screen);

    /// `screen` is on top and still: gives the focus to the control that
    /// opened the screen above it, if it is still there to take it, else to
    /// the screen's first control. A screen names its first control with a
    /// function `firstControl()` that returns it; without one, or while it
    /// has none, the screen itself takes the focus. The focus ring shows.
    Q_INVOKABLE void settle(QQuickItem *screen);

    /// Forgets every control remembered (the whole stack was replaced).
    Q_INVOKABLE void forgetAll() { m_openers.clear(); }

    /// The first control `screen` names, or null.
    static QQuickItem *firstControlOf(QQuickItem *screen);

private:
    struct Opener
    {
        QPointer<QQuickItem> screen;
        QPointer<QQuickItem> control;
    };
    std::vector<Opener> m_openers;
};

} // namespace kivelo
