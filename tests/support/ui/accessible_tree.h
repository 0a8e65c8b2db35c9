#pragma once

#include <QAccessible>
#include <QList>
#include <QQuickWindow>
#include <QString>
#include <string>

namespace kivelo::test {

/// One node of what assistive technology reads of a window.
struct AccessibleNode
{
    QAccessible::Role role;
    QString name;
    QString description;
    bool password = false;
    /// The object behind the node (compared, never dereferenced later).
    const QObject *object = nullptr;
    /// The object's class and objectName, for failure messages.
    QString what;
};

/// The accessible tree of `window` in reading order. A node that is invisible
/// to assistive technology is left out with everything under it, as a screen
/// reader skips it.
QList<AccessibleNode> accessibleTree(QQuickWindow *window);

/// How many nodes have `role` and are named `name`.
int countOf(const QList<AccessibleNode> &nodes, QAccessible::Role role, const QString &name);

/// Every node on its own line (role, name, description, object), for failure
/// messages.
std::string dump(const QList<AccessibleNode> &nodes);

/// As when a screen reader starts listening: the accessibility bus of the
/// test's private session is started and marked in use, so Qt's bridge turns
/// on and events flow; then the items that only change while assistive
/// technology is active (masked fields withhold their names) are told. Fails
/// the test when there is no accessibility bus; call it through
/// ASSERT_NO_FATAL_FAILURE.
void screenReaderListens();

} // namespace kivelo::test
