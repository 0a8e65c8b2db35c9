/*
 * Finds visible Quick items by objectName and reads an item's accessible name. findAll recurses
 * from the root in child order and skips any hidden item together with everything below it. The
 * single-name overload wraps its name in a one-element list.
 */
#include "support/ui/quick_items.h"

#include <QAccessible>

namespace kivelo::test {

void findAll(QQuickItem *root, const QStringList &objectNames, QList<QQuickItem *> &out)
{
    if (!root || !root->isVisible())
        return;
    if (objectNames.contains(root->objectName()))
        out.append(root);
    const auto children = root->childItems();
    for (QQuickItem *child : children)
        findAll(child, objectNames, out);
}

void findAll(QQuickItem *root, const QString &objectName, QList<QQuickItem *> &out)
{
    findAll(root, QStringList{objectName}, out);
}

QString accessibleName(QQuickItem *item)
{
    QAccessibleInterface *node = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return node ? node->text(QAccessible::Name) : QString();
}

} // namespace kivelo::test
