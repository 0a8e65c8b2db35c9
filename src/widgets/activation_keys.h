#pragma once
// Enter acts on the control that has the focus. Qt Quick's buttons press on
// Space only; a keyboard user reaching Play with Tab presses Enter, as on the
// web and in every media centre. Set on the window, so that every button,
// tile, chip, tab, menu item, list row and search result answers the same,
// whichever screen or popup it is on.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class QKeyEvent;
class QQuickItem;

namespace kivelo {

class ActivationKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The window whose keys are read.
    Q_PROPERTY(QQuickWindow *window READ window WRITE setWindow NOTIFY windowChanged)
public:
    using QObject::QObject;

    QQuickWindow *window() const { return m_window; }
    void setWindow(QQuickWindow *window);

    /// Whether `event` is Enter, Return or the keypad's Enter, with no
    /// modifier held: the keys that act like Space on a button.
    static bool isActivationKey(const QKeyEvent &event);

    /// Whether Enter acts on `item`: an enabled button of any kind (a text
    /// field, a combo box or anything else keeps its own meaning of Enter).
    static bool actsOnEnter(const QQuickItem *item);

signals:
    void windowChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QQuickWindow> m_window;
    /// The button pressed by an Enter not yet released: it gets the release,
    /// wherever the focus is by then.
    QPointer<QQuickItem> m_pressed;
};

} // namespace kivelo
