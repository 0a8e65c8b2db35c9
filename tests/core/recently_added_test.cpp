/*
 * Table tests for RecentlyAddedBadge::isRecentlyAdded. A title counts as recent from ten days
 * before now onward, future times included. The time comes from a nonzero number at the end of the
 * key, read as milliseconds or seconds, and otherwise from a positive createdAt. A key number too
 * long to read falls back to createdAt.
 */
#include "services/recently_added.h"

#include <QDateTime>
#include <gtest/gtest.h>

using kivelo::RecentlyAddedBadge;

namespace {

// A fixed now keeps the table deterministic; kDay is one day in milliseconds.
constexpr qint64 kNow = 1700000000000; // a fixed "now", ms since the epoch
constexpr qint64 kDay = 86400000;

// For example, keyAt(1700000000000) gives "-Nkey1700000000000".
QString keyAt(qint64 ms)
{
    return QStringLiteral("-Nkey%1").arg(ms);
}

// 864000000 ms is exactly ten days. That boundary still counts as recent, and one millisecond more
// does not, whether the time comes from the key or from createdAt.
TEST(RecentlyAddedBadge, Rule)
{
    const struct
    {
        const char *what;
        qint64 createdAt;
        QString keyId;
        bool recent;
    } cases[] = {
        {"no time at all", 0, QStringLiteral("-Nabc"), false},
        {"empty key, no time", 0, QString(), false},
        {"negative createdAt counts as none", -5, QStringLiteral("abc"), false},
        {"key stamp 9 days ago", 0, keyAt(kNow - 9 * kDay), true},
        {"key stamp 11 days ago", 0, keyAt(kNow - 11 * kDay), false},
        {"key stamp in seconds, 9 days ago", 0,
         QStringLiteral("movie-%1").arg((kNow - 9 * kDay) / 1000), true},
        {"key stamp in seconds, 11 days ago", 0,
         QStringLiteral("movie-%1").arg((kNow - 11 * kDay) / 1000), false},
        {"key stamp wins over createdAt", kNow - kDay, keyAt(kNow - 20 * kDay), false},
        {"key stamp wins the other way too", kNow - 20 * kDay, keyAt(kNow - kDay), true},
        {"createdAt when the key has no stamp", kNow - kDay, QStringLiteral("-Nabc"), true},
        {"old createdAt when the key has no stamp", kNow - 11 * kDay, QStringLiteral("-Nabc"),
         false},
        {"zero stamp falls back to createdAt", kNow - kDay, QStringLiteral("key0"), true},
        {"exactly ten days by key", 0, keyAt(kNow - 864000000), true},
        {"ten days and 1 ms by key", 0, keyAt(kNow - 864000001), false},
        {"exactly ten days by createdAt", kNow - 864000000, QString(), true},
        {"ten days and 1 ms by createdAt", kNow - 864000001, QString(), false},
        {"now", kNow, QString(), true},
        {"future key stamp", 0, keyAt(kNow + kDay), true},
        {"future createdAt", kNow + kDay, QString(), true},
        {"largest 64-bit key stamp", 0, QStringLiteral("k9223372036854775807"), true},
        {"key stamp too long to read", kNow - 11 * kDay, QStringLiteral("k99999999999999999999"),
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RecentlyAddedBadge::isRecentlyAdded(c.createdAt, c.keyId, kNow), c.recent);
    }
}

TEST(RecentlyAddedBadge, UsesTheCurrentClock)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Nine and eleven days sit a day either side of the limit, so the few milliseconds between
    // reading the clock here and inside the call cannot change the result.
    EXPECT_TRUE(RecentlyAddedBadge::isRecentlyAdded(0, keyAt(now - 9 * kDay)));
    EXPECT_FALSE(RecentlyAddedBadge::isRecentlyAdded(0, keyAt(now - 11 * kDay)));
}

} // namespace
