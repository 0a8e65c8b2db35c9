#pragma once

#include "services/recently_added.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// The recently-added rule for views deciding whether to draw the ribbon.
class RecentlyAddedRule : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit RecentlyAddedRule(QObject *parent = nullptr) : QObject(parent) {}

    Q_INVOKABLE static bool isRecentlyAdded(qint64 createdAt, const QString &keyId)
    {
        return RecentlyAddedBadge::isRecentlyAdded(createdAt, keyId);
    }
};

} // namespace kivelo
