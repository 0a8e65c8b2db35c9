#include "screens/shell/screen_focus.h"

#include "widgets/focus_in_view.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace kivelo {

namespace {

/// Whether `control` of `screen` can take the focus back: still on the
/// screen, shown and enabled.
bool canTakeFocus(const QQuickItem *screen, const QQuickItem *control)
{
    return control && screen->isAncestorOf(control) && control->isVisible() && control->isEnabled();
}

} // namespace

void ScreenFocus::cover(QQuickItem *screen)
{
    if (!screen || !screen->window())
        return;
    std::erase_if(m_openers, [screen](const Opener &o) { return !o.screen || o.screen == screen; });
    QQuickItem *focused = screen->window()->activeFocusItem();
    if (focused && screen->isAncestorOf(focused))
        m_openers.push_back({screen, focused});
}

QQuickItem *ScreenFocus::firstControlOf(QQuickItem *screen)
{
    if (!screen || screen->metaObject()->indexOfMethod("firstControl()") < 0)
        return nullptr;
    QVariant control;
    if (!QMetaObject::invokeMethod(screen, "firstControl", Q_RETURN_ARG(QVariant, control)))
        return nullptr;
    return control.value<QQuickItem *>();
}

void ScreenFocus::settle(QQuickItem *screen)
{
    if (!screen)
        return;
    QQuickItem *target = nullptr;
    const auto opener = std::find_if(m_openers.begin(), m_openers.end(),
                                     [screen](const Opener &o) { return o.screen == screen; });
    if (opener != m_openers.end()) {
        if (canTakeFocus(screen, opener->control))
            target = opener->control;
        m_openers.erase(opener);
    }
    if (!target) {
        QQuickItem *first = firstControlOf(screen);
        target = canTakeFocus(screen, first) ? first : screen;
    }
    // As if reached with Tab: the control shows its focus ring. A focus
    // scope passes the focus on to its own focused child; a control that got
    // the focus back while the screen above went (its scope kept it) has no
    // new focus event, so it is told the reason itself.
    target->forceActiveFocus(Qt::TabFocusReason);
    QQuickItem *holder = screen->window() ? screen->window()->activeFocusItem() : nullptr;
    if (!holder || !screen->isAncestorOf(holder))
        holder = target;
    if (holder->metaObject()->indexOfProperty("focusReason") >= 0)
        holder->setProperty("focusReason", int(Qt::TabFocusReason));
    // What moved while the screen was covered (a row added above) may have
    // taken the control out of sight.
    FocusInView::reveal(holder);
}

} // namespace kivelo
