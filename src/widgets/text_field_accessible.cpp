/*
 * Gives Qt Quick Controls text fields an accessibility interface of their own. A factory that
 * QAccessible consults class by class builds this interface for each text field. The interface
 * reads and drives the field only through its QML properties and invokable methods, such as
 * displayText, selectionStart, select and positionToRectangle. The name comes from
 * Accessible.name, or else the placeholder text. The value and every text range come from
 * displayText, so a masked field yields its mask characters. Buttons nested anywhere inside the
 * field are found again on each query and reported as its children; installTextFieldAccessibility
 * registers the factory.
 */
#include "widgets/text_field_accessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace kivelo {

namespace {

// Echo modes of a Qt Quick text input (TextInput.EchoMode).
constexpr int kEchoNormal = 0;

// The accessible interface of a Qt Quick Controls text field, read through
// its public properties and methods.
class TextFieldAccessible : public QAccessibleObject,
                            public QAccessibleTextInterface,
                            public QAccessibleActionInterface
{
public:
    // The wrapped item is the interface's only link to the field; every method reads it again
    // through object(), so no field state is cached here.
    explicit TextFieldAccessible(QQuickItem *field) : QAccessibleObject(field) {}

    // The static_cast holds because textFieldFactory builds this interface only after qobject_cast
    // to QQuickItem has succeeded.
    QQuickItem *field() const { return static_cast<QQuickItem *>(object()); }

    QWindow *window() const override { return field()->window(); }

    // Screen rectangle: the item's local origin is mapped to global coordinates and keeps the
    // item's own width and height.
    QRect rect() const override
    {
        QQuickItem *item = field();
        // Without a window a global mapping means nothing, so an empty rectangle is reported.
        if (!item->window())
            return {};
        const QPointF topLeft = item->mapToGlobal(QPointF(0, 0));
        return QRectF(topLeft, QSizeF(item->width(), item->height())).toAlignedRect();
    }

    QAccessibleInterface *parent() const override
    {
        // The nearest ancestor with an interface of its own; the window's
        // root item stands for the window.
        QQuickItem *item = field();
        QQuickItem *root = item->window() ? item->window()->contentItem() : nullptr;
        // Ancestors for which queryAccessibleInterface gives null are passed over. Reaching the
        // window's content item stops the walk and answers with the window's interface.
        for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
            if (up == root)
                return QAccessible::queryAccessibleInterface(item->window());
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(up))
                return iface;
        }
        // Reached when no ancestor has an interface and the content item is never met, for example
        // for an item outside any window.
        return nullptr;
    }

    // The buttons placed inside the field (the search field's clear button)
    // are its children; the field's own parts (placeholder, background) are
    // not announced.
    QAccessibleInterface *child(int index) const override
    {
        // The button list is rebuilt on every call, so indices follow the current item tree; an
        // index out of range gives nullptr.
        const QList<QQuickItem *> buttons = innerButtons();
        return index >= 0 && index < buttons.size()
                   ? QAccessible::queryAccessibleInterface(buttons.at(index))
                   : nullptr;
    }
    int childCount() const override { return int(innerButtons().size()); }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        // indexOf gives -1 when the child's object is not one of the inner buttons, which the
        // accessibility API reads as "not a child".
        return int(innerButtons().indexOf(qobject_cast<QQuickItem *>(child->object())));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // x and y are screen coordinates, as rect() gives them; a button reported invisible is
        // still a child but is never hit.
        for (int i = 0, count = childCount(); i < count; ++i) {
            QAccessibleInterface *button = child(i);
            if (button && !button->state().invisible && button->rect().contains(x, y))
                return button;
        }
        return nullptr;
    }

    QAccessible::Role role() const override { return QAccessible::EditableText; }

    // A field counts as invisible when its window is missing or hidden, or when it is hidden,
    // fully transparent or has no area. Otherwise it is offscreen when its screen rectangle misses
    // the window's. Example: a window at (100,100) sized 800x600 with the field at (50,50) and
    // 40x20 is offscreen.
    QAccessible::State state() const override
    {
        QQuickItem *item = field();
        QAccessible::State state;
        const bool readOnly = item->property("readOnly").toBool();
        state.editable = !readOnly;
        state.readOnly = readOnly;
        state.selectableText = true;
        state.focusable = item->isEnabled();
        state.focused = item->hasActiveFocus();
        state.disabled = !item->isEnabled();
        // Every echo mode other than the normal one reports passwordEdit.
        state.passwordEdit = masked();
        const QWindow *w = item->window();
        if (!w || !w->isVisible() || !item->isVisible() || qFuzzyIsNull(item->opacity()) ||
            item->width() <= 0 || item->height() <= 0) {
            state.invisible = true;
        } else if (!QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(rect())) {
            state.offscreen = true;
        }
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: {
            const QString given = attachedText("name");
            // The placeholder stands in when no attached Accessible object exists or its name is
            // empty.
            return given.isEmpty() ? hint() : given;
        }
        case QAccessible::Description: {
            const QString given = attachedText("description");
            return given.isEmpty() ? hint() : given;
        }
        case QAccessible::Value:
            // displayText, so a masked field answers with its mask characters and never with the
            // typed text.
            return shown();
        default:
            return {};
        }
    }

    void setText(QAccessible::Text kind, const QString &text) override
    {
        // Only the value can be written, and only on a field that is not read-only; other writes
        // are dropped.
        if (kind == QAccessible::Value && !field()->property("readOnly").toBool())
            field()->setProperty("text", text);
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Only the text and action interfaces are offered; any other type gives nullptr.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    // Text: the characters as displayed, so a masked field gives its mask.
    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The field has at most one selection, so every index other than 0 reports the empty range
        // 0..0.
        if (selectionIndex != 0)
            return;
        *startOffset = field()->property("selectionStart").toInt();
        *endOffset = field()->property("selectionEnd").toInt();
    }
    int selectionCount() const override
    {
        // One selection exists exactly when start and end differ; a bare cursor counts as none.
        return field()->property("selectionStart").toInt() !=
                       field()->property("selectionEnd").toInt()
                   ? 1
                   : 0;
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    // The index is ignored because there is only one selection to remove.
    void removeSelection(int) override { QMetaObject::invokeMethod(field(), "deselect"); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        QMetaObject::invokeMethod(field(), "select", Q_ARG(int, startOffset),
                                  Q_ARG(int, endOffset));
    }
    int cursorPosition() const override { return field()->property("cursorPosition").toInt(); }
    void setCursorPosition(int position) override
    {
        field()->setProperty("cursorPosition", position);
    }
    QString text(int startOffset, int endOffset) const override
    {
        // Offsets index displayText. Example: shown "abcdef" with text(1, 4) gives "bcd".
        return shown().mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(shown().size()); }
    QRect characterRect(int offset) const override
    {
        QRectF local;
        // positionToRectangle answers in the field's local coordinates; the top-left is then
        // mapped to the screen, like rect().
        QMetaObject::invokeMethod(field(), "positionToRectangle", Q_RETURN_ARG(QRectF, local),
                                  Q_ARG(int, offset));
        const QPointF topLeft = field()->mapToGlobal(local.topLeft());
        return QRectF(topLeft, local.size()).toAlignedRect();
    }
    int offsetAtPoint(const QPoint &point) const override
    {
        // The character whose box holds the point (fields are one line).
        for (int offset = 0, count = characterCount(); offset < count; ++offset) {
            const QRect box = characterRect(offset);
            const QRect next = characterRect(offset + 1);
            // A point belongs to the character whose left edge is at or before it and whose
            // successor starts after it. Example: left edges 10, 18, 26 and x = 20 give offset 1.
            // For the last character the successor is the position just past the text.
            if (point.x() >= box.left() && point.x() < next.left())
                return offset;
        }
        return -1;
    }
    // Scrolling is not supported, and no text attributes are reported: the range collapses to the
    // offset itself.
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }

    // Actions: a field can take the keyboard focus.
    QStringList actionNames() const override
    {
        // A disabled field offers no action, which matches its focusable state.
        return field()->isEnabled() ? QStringList{setFocusAction()} : QStringList{};
    }
    void doAction(const QString &actionName) override
    {
        if (actionName == setFocusAction())
            field()->forceActiveFocus(Qt::OtherFocusReason);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QList<QQuickItem *> innerButtons() const
    {
        QList<QQuickItem *> buttons;
        // The search starts at the field itself and goes down through every child item.
        collectButtons(field(), buttons);
        return buttons;
    }
    // Hidden ones too: assistive technology reads them as invisible, as it
    // does every other item.
    static void collectButtons(QQuickItem *item, QList<QQuickItem *> &out)
    {
        const auto children = item->childItems();
        for (QQuickItem *child : children) {
            // A button ends the descent, so items inside a button are not searched. A button
            // marked Accessible.ignored is left out.
            if (child->inherits("QQuickAbstractButton")) {
                if (!attachedOf(child) || !attachedOf(child)->property("ignored").toBool())
                    out.append(child);
            } else {
                collectButtons(child, out);
            }
        }
    }
    static QObject *attachedOf(QObject *item)
    {
        const auto children = item->children();
        for (QObject *child : children) {
            // The attached Accessible object is found by class name among the item's QObject
            // children; items whose QML never uses Accessible have none.
            if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
                return child;
        }
        return nullptr;
    }

    // Echo mode is read as an int and compared with kEchoNormal.
    bool masked() const { return field()->property("echoMode").toInt() != kEchoNormal; }
    QString hint() const { return field()->property("placeholderText").toString(); }
    QString shown() const { return field()->property("displayText").toString(); }

    // A text the QML gave through `Accessible`. Qt Quick answers "" for the
    // name of a masked field, hence the hint as the fall-back.
    QString attachedText(const char *property) const
    {
        const QObject *attached = attachedOf(field());
        return attached ? attached->property(property).toString() : QString();
    }
};

// Answers only for QQuickTextField; every other class name returns nullptr, leaving the object to
// the other factories.
QAccessibleInterface *textFieldFactory(const QString &className, QObject *object)
{
    // Asked for each class of the object's hierarchy, most derived first:
    // answering at the Controls class comes before Qt Quick's own answer
    // for every item.
    if (className == QLatin1String("QQuickTextField")) {
        // The qobject_cast guards the static_cast done later in field().
        if (auto *item = qobject_cast<QQuickItem *>(object))
            return new TextFieldAccessible(item);
    }
    return nullptr;
}

} // namespace

void installTextFieldAccessibility()
{
    // Registers the factory with QAccessible.
    QAccessible::installFactory(textFieldFactory);
}

} // namespace kivelo
