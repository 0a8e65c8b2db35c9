#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace kivelo::test {

/// Appends to `out` every visible item below `root` (`root` included) whose
/// objectName is one of `objectNames`, in tree order. A hidden item hides
/// everything below it.
void findAll(QQuickItem *root, const QStringList &objectNames, QList<QQuickItem *> &out);
/// As above, for one objectName.
void findAll(QQuickItem *root, const QString &objectName, QList<QQuickItem *> &out);

/// The name assistive technology reads for `item`; empty for none or no item.
QString accessibleName(QQuickItem *item);

} // namespace kivelo::test
