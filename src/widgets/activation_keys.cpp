#include "widgets/activation_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace kivelo {

void ActivationKeys::setWindow(QQuickWindow *window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    m_pressed = nullptr;
    if (m_window)
        m_window->installEventFilter(this);
    emit windowChanged();
}

bool ActivationKeys::isActivationKey(const QKeyEvent &event)
{
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return false;
    // The keypad's Enter carries the keypad's mark; any other modifier makes
    // another key (a shortcut), not Enter.
    return (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool ActivationKeys::actsOnEnter(const QQuickItem *item)
{
    return item && item->isEnabled() && item->inherits("QQuickAbstractButton");
}

bool ActivationKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window ||
        (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    if (!isActivationKey(*key))
        return false;

    // Enter is handed to the button as the Space it answers to, press and
    // release apart, so it shows pressed while held and acts on release
    // exactly as Space does (a check box ticks, a menu item triggers, a
    // button clicks).
    if (event->type() == QEvent::KeyPress) {
        // Held down, Enter acts once.
        if (key->isAutoRepeat())
            return m_pressed != nullptr;
        QQuickItem *focused = m_window->activeFocusItem();
        if (!actsOnEnter(focused))
            return false;
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(focused, &space);
        if (!space.isAccepted())
            return false;
        m_pressed = focused;
        return true;
    }
    if (!m_pressed)
        return false;
    if (key->isAutoRepeat())
        return true;
    QPointer<QQuickItem> pressed = std::exchange(m_pressed, nullptr);
    QKeyEvent space(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    if (pressed)
        QCoreApplication::sendEvent(pressed, &space);
    return true;
}

} // namespace kivelo
