/*
 * Reads the accessibility tree of a Quick window into a flat list that tests can search and print,
 * and turns on the accessibility bridge the way a screen reader does. accessibleTree walks depth
 * first from the window's interface, so each node comes before its children and the list follows
 * reading order; countOf and dump only read that list. screenReaderListens talks to the
 * accessibility bus over the session bus, and the tests call it before reading the tree.
 */
#include "support/ui/accessible_tree.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace kivelo::test {

namespace {

// The depth cap of 80 ends the recursion on a tree deeper than that, or on one that loops back on
// itself.
void walk(QAccessibleInterface *node, QList<AccessibleNode> &out, int depth = 0)
{
    if (!node || !node->isValid() || depth > 80)
        return;
    // Returning here before the child loop drops the whole subtree of an invisible node, not only
    // the node itself.
    if (node->state().invisible)
        return;
    // what is the class name, a space, then the objectName; it is left empty when the node has no
    // object behind it.
    const QObject *object = node->object();
    out.append({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
                bool(node->state().passwordEdit), object,
                object ? QString::fromLatin1(object->metaObject()->className()) + QLatin1Char(' ') +
                             object->objectName()
                       : QString()});
    for (int i = 0; i < node->childCount(); ++i)
        walk(node->child(i), out, depth + 1);
}

} // namespace

QList<AccessibleNode> accessibleTree(QQuickWindow *window)
{
    QList<AccessibleNode> nodes;
    walk(QAccessible::queryAccessibleInterface(window), nodes);
    return nodes;
}

int countOf(const QList<AccessibleNode> &nodes, QAccessible::Role role, const QString &name)
{
    // A node counts only when both role and name match exactly; QString comparison is
    // case-sensitive.
    return int(std::count_if(nodes.begin(), nodes.end(), [&](const AccessibleNode &n) {
        return n.role == role && n.name == name;
    }));
}

std::string dump(const QList<AccessibleNode> &nodes)
{
    std::string text;
    for (const AccessibleNode &n : nodes)
        text += QStringLiteral("  role %1 name \"%2\" description \"%3\"%4 [%5]\n")
                    .arg(int(n.role))
                    .arg(n.name, n.description,
                         n.password ? QStringLiteral(" (password)") : QString(), n.what)
                    .toStdString();
    return text;
}

void screenReaderListens()
{
    QDBusConnection session = QDBusConnection::sessionBus();
    ASSERT_TRUE(session.isConnected());
    QDBusInterface launcher(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                            QStringLiteral("org.a11y.Bus"), session);
    // A valid GetAddress reply from the launcher shows that the accessibility bus exists; without
    // it the test fails fatally here.
    const QDBusReply<QString> address = launcher.call(QStringLiteral("GetAddress"));
    ASSERT_TRUE(address.isValid())
        << "no accessibility bus (at-spi2-core): " << address.error().message().toStdString();
    QDBusInterface properties(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                              QStringLiteral("org.freedesktop.DBus.Properties"), session);
    // Setting org.a11y.Status IsEnabled to true is how a screen reader announces itself. The reply
    // is not checked: the wait below is what shows whether it took effect.
    properties.call(QStringLiteral("Set"), QStringLiteral("org.a11y.Status"),
                    QStringLiteral("IsEnabled"), QVariant::fromValue(QDBusVariant(true)));
    // Qt picks up the status change asynchronously, so this polls for up to ten seconds before
    // giving up.
    ASSERT_TRUE(QTest::qWaitFor([] { return QAccessible::isActive(); }, 10000))
        << "Qt's accessibility bridge did not turn on";
    QAccessible::setActive(true);
}

} // namespace kivelo::test
