/*
 * Decides whether a title gets the recent badge: the time stamp in its key wins over createdAt,
 * and its age is checked against a ten-day window.
 */
#include "services/recently_added.h"

#include "models/movie.h"

#include <QDateTime>

namespace kivelo {

bool RecentlyAddedBadge::isRecentlyAdded(qint64 createdAt, const QString &keyId)
{
    return isRecentlyAdded(createdAt, keyId, QDateTime::currentMSecsSinceEpoch());
}

bool RecentlyAddedBadge::isRecentlyAdded(qint64 createdAt, const QString &keyId, qint64 nowMs)
{
    qint64 addedAt = Movie::keyTimestampMillis(keyId);
    if (addedAt <= 0) {
        if (createdAt <= 0)
            return false;
        addedAt = createdAt;
    }
    // Compared before subtracting: a far-future stamp would overflow now - t.
    if (addedAt >= nowMs)
        return true;
    // For example, addedAt 1000 and now 864001000 are exactly one window apart, which still counts
    // as recent.
    return nowMs - addedAt <= kRecentWindowMs;
}

} // namespace kivelo
