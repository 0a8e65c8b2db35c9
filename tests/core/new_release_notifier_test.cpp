// New-title notices: the id each title's notice is known by. What the notices
// send to a notification service is tested over D-Bus
// (tests/dbus/new_release_notifier_dbus_test.cpp).
#include "services/new_release_notifier.h"

#include <gtest/gtest.h>

using kivelo::NewReleaseNotifier;

namespace {

TEST(NewReleaseNotificationId, StableAndBelowTwoToThe31)
{
    // Fixed values: an id must not change between runs of the program.
    const struct
    {
        QString keyId;
        int id;
    } cases[] = {
        {QString(), 18652613},
        {QStringLiteral("a"), 1678518572},
        {QStringLiteral("foobar"), 1067252072},
        {QStringLiteral("-NxYz1700000000000"), 1619875027},
        {QStringLiteral("movie-1699222400"), 836344981},
        {QStringLiteral("Ümlaut-キー-🎬"), 1128447140},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keyId.toStdString());
        const int id = NewReleaseNotifier::notificationId(c.keyId);
        EXPECT_EQ(id, c.id);
        EXPECT_GE(id, 0);
        EXPECT_EQ(NewReleaseNotifier::notificationId(QString(c.keyId)), id);
    }
    // Keys that differ only slightly get different ids.
    EXPECT_NE(NewReleaseNotifier::notificationId(QStringLiteral("k1")),
              NewReleaseNotifier::notificationId(QStringLiteral("k2")));
    // Every result stays in range, whatever the top bit of the raw hash.
    for (int i = 0; i < 2000; ++i) {
        const int id = NewReleaseNotifier::notificationId(QStringLiteral("key-%1").arg(i));
        ASSERT_GE(id, 0) << i;
    }
}

} // namespace
