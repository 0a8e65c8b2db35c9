#pragma once

#include <QString>
#include <QtGlobal>

namespace kivelo {

/// The rule that tells whether a title counts as recently added.
class RecentlyAddedBadge
{
public:
    /// How long a title stays recent: ten days, in milliseconds, inclusive.
    static constexpr qint64 kRecentWindowMs = 864000000;

    /// True when the title is at most ten days old, or dated in the future.
    /// Its age comes from the time stamp at the end of `keyId` when there is
    /// one, else from `createdAt` (ms since the Unix epoch); with neither
    /// (both 0 or less) it is not recent.
    static bool isRecentlyAdded(qint64 createdAt, const QString &keyId);

    /// The same rule against the given current time, in ms since the epoch.
    static bool isRecentlyAdded(qint64 createdAt, const QString &keyId, qint64 nowMs);
};

} // namespace kivelo
