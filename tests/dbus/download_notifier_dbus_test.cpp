// Download progress notices as they reach a stand-in notification service on
// a private bus.
#include "platform/desktop_notifications.h"
#include "services/download_notifier.h"
#include "support/notifier_fixture.h"
#include "support/wait_task.h"

#include <gtest/gtest.h>

using kivelo::DownloadNotifier;
using kivelo::test::NotifierFixture;
using kivelo::test::waitTask;

namespace {

// Binary megabytes; the notifier's texts below divide by the same unit.
constexpr qint64 MB = 1024 * 1024;

using DownloadNotifierTest = NotifierFixture<DownloadNotifier>;

TEST_F(DownloadNotifierTest, StepsReplaceOneNoticeAndCancelRemovesIt)
{
    const QString id = QStringLiteral("170000000000004242");
    auto &notifier = DownloadNotifier::instance();
    // Speed 0 leaves only the remaining size: 700 − 280 = 420.0 MB left.
    waitTask(notifier.showProgress(280 * MB, id, QStringLiteral("Dune"), 700 * MB, 0));
    // 330301440 bytes is 315 MB, leaving 385.0. 12233386.67 bytes per second divided by 1048576 is
    // about 11.67, shown as 11.7 MB/s.
    waitTask(notifier.showProgress(330301440, id, QStringLiteral("Dune"), 700 * MB, 12233386.67));

    ASSERT_EQ(server->notifyCalls.size(), 2);
    EXPECT_EQ(server->notifyCalls[0].summary, QStringLiteral("Dune"));
    EXPECT_EQ(server->notifyCalls[0].body, QStringLiteral("420.0 MB left"));
    EXPECT_EQ(server->notifyCalls[1].body, QStringLiteral("11.7 MB/s | 385.0 MB left"));
    EXPECT_EQ(server->notifyCalls[1].replacesId, server->notifyCalls[0].assignedId);
    // _hashId turns the text task id into the number the facility maps to the service's notice.
    EXPECT_EQ(client->serverId(DownloadNotifier::_hashId(id)), server->notifyCalls[1].assignedId);

    waitTask(notifier.cancel(id));
    EXPECT_EQ(server->closeCalls, QList<uint>{server->notifyCalls[1].assignedId});
    // Cancelling closed the one notice the two steps shared.
    EXPECT_TRUE(server->shown.isEmpty());
    // Removing again, or a task never shown, is harmless.
    EXPECT_NO_THROW(waitTask(notifier.cancel(id)));
    EXPECT_NO_THROW(waitTask(notifier.cancel(QStringLiteral("other"))));
}

TEST_F(DownloadNotifierTest, UnknownSizeShowsOnlyTheTitle)
{
    // A total of 0 means the size is unknown, so the body stays empty and only the title shows.
    waitTask(DownloadNotifier::instance().showProgress(0, QStringLiteral("x"),
                                                       QStringLiteral("Heat"), 0, 0));
    ASSERT_EQ(server->notifyCalls.size(), 1);
    EXPECT_EQ(server->notifyCalls[0].summary, QStringLiteral("Heat"));
    EXPECT_EQ(server->notifyCalls[0].body, QString());
}

TEST_F(DownloadNotifierTest, RefusedNoticeReachesTheCaller)
{
    server->notifyError = QStringLiteral("org.freedesktop.DBus.Error.Failed");
    EXPECT_THROW(waitTask(DownloadNotifier::instance().showProgress(0, QStringLiteral("x"),
                                                                    QStringLiteral("Heat"), 10, 0)),
                 kivelo::DesktopNotificationError);
}

} // namespace
