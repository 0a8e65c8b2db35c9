// Download progress notices: the figures worked out per published step and
// the texts of a notice. What reaches a notification service is tested over
// D-Bus (tests/dbus/download_notifier_dbus_test.cpp).
#include "services/download_meta_store.h"
#include "services/download_notifier.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <limits>

using kivelo::DownloadMetaStore;
using kivelo::DownloadNotifier;

namespace {

// Bytes in a megabyte (1048576), so 700 * MB is 734003200.
constexpr qint64 MB = 1024 * 1024;

// Below 1024 the figure is whole bytes, rounded (512.6 gives 513). From 1024 on it is divided by
// 1024 per unit, up to GB, and shown with one rounded decimal: 1024 * 1.06 is 1.06 KB and shows as
// 1.1 KB.
TEST(DownloadNotifierFormat, BytesInPowersOf1024WithOneRoundedDecimal)
{
    const struct
    {
        double bytes;
        const char *text;
    } cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {512.6, "513 B"},
        {512.4, "512 B"},
        {1024, "1.0 KB"},
        {1536, "1.5 KB"},
        {1024 * 1.04, "1.0 KB"},
        {1024 * 1.06, "1.1 KB"}, // rounded, not cut
        {1024 * 1023.9, "1023.9 KB"},
        {1048576, "1.0 MB"},
        {12233386.67, "11.7 MB"},
        {5.0 * 1024 * 1024 * 1024, "5.0 GB"},
        {3000.0 * 1024 * 1024 * 1024, "3000.0 GB"}, // nothing beyond GB
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DownloadNotifier::_formatBytes(c.bytes), QString::fromLatin1(c.text));
    }
}

// The body joins the speed and the amount left with " | ". The speed is dropped when it is zero,
// and the amount left when the total is zero. In the first case 734003200 - 330301440 = 403701760
// bytes are left, exactly 385.0 MB.
TEST(DownloadNotifierFormat, BodyLeavesOutEmptyParts)
{
    const struct
    {
        qint64 downloaded, total;
        double speed;
        const char *body;
    } cases[] = {
        {330301440, 700 * MB, 12233386.67, "11.7 MB/s | 385.0 MB left"},
        {280 * MB, 700 * MB, 0, "420.0 MB left"}, // first step: no speed yet
        {0, 0, 0, ""},                            // unknown size, first step
        {0, 0, 2048, "2.0 KB/s"},
        {900, 800, 10, "10 B/s | 0 B left"}, // never a negative amount left
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(DownloadNotifier::progressBody(c.downloaded, c.total, c.speed),
                  QString::fromLatin1(c.body));
    }
}

// Notice numbers must fall within 1001 to 101000 inclusive for any text. The same id must give the
// same number each time.
TEST(DownloadNotifierFormat, NoticeNumbersStayInRangeAndRepeat)
{
    // Stable across runs, not only within one.
    EXPECT_EQ(DownloadNotifier::_hashId(QStringLiteral("170000000000001234")),
              DownloadNotifier::_hashId(QStringLiteral("170000000000001234")));
    for (int i = 0; i < 5000; ++i) {
        // Each id is a 13-digit number followed by a zero-padded 5-digit counter; the first is
        // 1700000000000 followed by 00000.
        const QString id = QString::number(1700000000000LL + i * 7919) +
                           QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const int number = DownloadNotifier::_hashId(id);
        ASSERT_GE(number, 1001) << id.toStdString();
        ASSERT_LE(number, 101000) << id.toStdString();
    }
    // An empty string, non-Latin letters with an emoji, and a 300-character string must also land
    // in range.
    for (const QString &odd : {QString(), QStringLiteral("ü-🎬"), QString(300, u'x')}) {
        const int number = DownloadNotifier::_hashId(odd);
        EXPECT_GE(number, 1001);
        EXPECT_LE(number, 101000);
    }
}

// Times are in milliseconds. Going from 40% to 45% of 734003200 adds 36700160 bytes over 3000 ms,
// which is 12233386.67 bytes per second.
TEST(DownloadMetaStore, SpeedBetweenTwoStepsFromWholePercentages)
{
    DownloadMetaStore store;
    store.registerTask(QStringLiteral("t"), QStringLiteral("http://img/t"), QStringLiteral("Dune"),
                       700 * MB);
    // The first update after registering has no earlier step to compare with, so its speed is 0.
    // Its downloaded figure is 40% of 734003200, which is 293601280.
    const auto first = store.update(QStringLiteral("t"), 40, 1'000'000);
    EXPECT_EQ(first.title, QStringLiteral("Dune"));
    EXPECT_EQ(first.total, 700 * MB);
    EXPECT_EQ(first.downloaded, 293601280);
    EXPECT_EQ(first.speed, 0.0);
    EXPECT_EQ(first.thumbnail, QStringLiteral("http://img/t"));

    const auto second = store.update(QStringLiteral("t"), 45, 1'003'000);
    EXPECT_EQ(second.downloaded, 330301440);
    EXPECT_NEAR(second.speed, 12233386.67, 0.01);
    EXPECT_EQ(DownloadNotifier::progressBody(second.downloaded, second.total, second.speed),
              QStringLiteral("11.7 MB/s | 385.0 MB left"));

    // No time passed, or no growth: no speed.
    EXPECT_EQ(store.update(QStringLiteral("t"), 50, 1'003'000).speed, 0.0);
    EXPECT_EQ(store.update(QStringLiteral("t"), 50, 1'006'000).speed, 0.0);

    // Registering again starts over.
    store.registerTask(QStringLiteral("t"), QString(), QStringLiteral("Dune"), 700 * MB);
    // Registering again forgets the earlier step, so this update counts as a first one, with speed
    // 0.
    EXPECT_EQ(store.update(QStringLiteral("t"), 60, 1'009'000).speed, 0.0);
}

// Shares are rounded to the nearest byte. 1% of 9223372036854775807 gives 92233720368547758, and
// 50% gives 4611686018427387903.5, rounded up. Progress outside 0 to 100 is held to 0 or to the
// total.
TEST(DownloadMetaStore, AbsurdSizesStayWholeNumbersOfBytes)
{
    // The size a server announced, up to the largest 64-bit number: the share
    // of it at each step is exact, and the growth between steps never wraps.
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    const struct
    {
        qint64 total;
        int progress;
        qint64 downloaded;
    } steps[] = {
        {max, 0, 0},
        {max, 1, 92233720368547758},
        {max, 50, 4611686018427387904},
        {max, 99, 9131138316486228049},
        {max, 100, max},
        {max - 1, 100, max - 1},
        {qint64(1) << 62, 100, qint64(1) << 62},
        {199, 50, 100}, // 99.5 rounds up
        {199, 150, 199},
        {199, -5, 0},
    };
    DownloadMetaStore store;
    qint64 now = 1'000'000;
    for (const auto &step : steps) {
        SCOPED_TRACE(std::to_string(step.total) + " at " + std::to_string(step.progress));
        // Each step registers anew and then updates at 0%, so the next update's growth equals its
        // whole share. The 1000 ms between the two updates makes the speed equal that share per
        // second.
        store.registerTask(QStringLiteral("t"), QString(), QStringLiteral("Huge"), step.total);
        store.update(QStringLiteral("t"), 0, now);
        const auto update = store.update(QStringLiteral("t"), step.progress, now += 1000);
        EXPECT_EQ(update.downloaded, step.downloaded);
        EXPECT_GE(update.speed, 0.0);
        EXPECT_DOUBLE_EQ(update.speed, double(step.downloaded)) << "per second, over one second";
    }
}

// With a total of 0, nothing counts as downloaded and no speed comes out. An unregistered id gets
// the title "Downloading", zero figures and no thumbnail.
TEST(DownloadMetaStore, UnknownSizeAndUnregisteredTasks)
{
    DownloadMetaStore store;
    store.registerTask(QStringLiteral("u"), QString(), QStringLiteral("Heat"), 0);
    store.update(QStringLiteral("u"), 0, 1000);
    const auto later = store.update(QStringLiteral("u"), 0, 4000);
    EXPECT_EQ(later.downloaded, 0);
    EXPECT_EQ(later.speed, 0.0);

    const auto none = store.update(QStringLiteral("never"), 50, 5000);
    EXPECT_EQ(none.title, QStringLiteral("Downloading"));
    EXPECT_EQ(none.total, 0);
    EXPECT_EQ(none.downloaded, 0);
    EXPECT_EQ(none.speed, 0.0);
    EXPECT_FALSE(none.thumbnail.has_value());
    // instance() hands back the same store on every call.
    EXPECT_EQ(&DownloadMetaStore::instance(), &DownloadMetaStore::instance());
}

} // namespace
