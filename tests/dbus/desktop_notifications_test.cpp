// The D-Bus notification layer against a stand-in notification service on a
// private bus: what is sent, how our ids map to the service's numbers, and
// what happens when there is no service at all.
#include "platform/desktop_notifications.h"
#include "platform/linux/dbus_desktop_notifications.h"
#include "support/fake_notification_server.h"
#include "support/private_dbus.h"
#include "support/recording_notifications.h"
#include "support/wait_task.h"

#include <QLoggingCategory>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using kivelo::DbusDesktopNotifications;
using kivelo::DesktopNotificationError;
using kivelo::DesktopNotifications;
using kivelo::test::FakeNotificationServer;
using kivelo::test::NotificationsOverride;
using kivelo::test::PrivateDbus;
using kivelo::test::RecordingNotifications;
using kivelo::test::waitTask;

namespace {

class DbusNotificationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Streams the bus's start error into the failure message when it did not come up.
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        // Server and client get separate connections to the same private bus, so every call really
        // crosses the bus.
        serverBus = bus.connect();
        const QDBusConnection clientBus = bus.connect();
        ASSERT_TRUE(serverBus.isConnected());
        ASSERT_TRUE(clientBus.isConnected());
        server = std::make_unique<FakeNotificationServer>(serverBus);
        ASSERT_TRUE(server->start());
        notifications = std::make_unique<DbusDesktopNotifications>(clientBus);
        // Awaited before any test, so the first show runs against a ready client.
        waitTask(notifications->initialize());
    }

    // Shows a fixed notice under our id and returns the number the service gave back for it.
    uint showAndGetServerId(int id)
    {
        waitTask(notifications->show(id, QStringLiteral("Title"), QStringLiteral("Body")));
        return notifications->serverId(id);
    }

    PrivateDbus bus;
    // QDBusConnection has no default constructor; an empty name holds the place until SetUp
    // assigns the real connection.
    QDBusConnection serverBus{QString()};
    std::unique_ptr<FakeNotificationServer> server;
    std::unique_ptr<DbusDesktopNotifications> notifications;
};

TEST_F(DbusNotificationsTest, NotifyCarriesTheNoticeAndDefaultAction)
{
    waitTask(notifications->show(5, QStringLiteral("Dune"), QStringLiteral("Just Added")));

    ASSERT_EQ(server->notifyCalls.size(), 1);
    const auto &call = server->notifyCalls.first();
    EXPECT_EQ(call.appName, QStringLiteral("Kivelo"));
    // 0 asks the service for a new notice rather than replacing one.
    EXPECT_EQ(call.replacesId, 0u);
    EXPECT_EQ(call.summary, QStringLiteral("Dune"));
    EXPECT_EQ(call.body, QStringLiteral("Just Added"));
    // Actions come in pairs of key and label; "default" is the click on the notice.
    EXPECT_EQ(call.actions, (QStringList{QStringLiteral("default"), QStringLiteral("Open")}));
    // Under the freedesktop notification spec, -1 leaves the display time to the service.
    EXPECT_EQ(call.expireTimeout, -1);
    // Our id 5 now maps to the number the service assigned.
    EXPECT_EQ(notifications->serverId(5), call.assignedId);
}

TEST_F(DbusNotificationsTest, ShowingUnderTheSameIdReplacesTheNotice)
{
    const uint first = showAndGetServerId(5);
    waitTask(notifications->show(5, QStringLiteral("Dune"), QStringLiteral("12.0 MB left")));
    waitTask(notifications->show(6, QStringLiteral("Heat"), QStringLiteral("Just Added")));

    ASSERT_EQ(server->notifyCalls.size(), 3);
    // The second show under 5 passes the number it recorded, and the service keeps that number.
    EXPECT_EQ(server->notifyCalls[1].replacesId, first);
    EXPECT_EQ(server->notifyCalls[1].body, QStringLiteral("12.0 MB left"));
    EXPECT_EQ(notifications->serverId(5), first);
    EXPECT_EQ(server->notifyCalls[2].replacesId, 0u) << "another id is another notice";
    // Id 6 got its own service number.
    EXPECT_NE(notifications->serverId(6), first);
    // Three calls, but only two notices are up: one per id.
    EXPECT_EQ(server->shown.size(), 2);
}

TEST_F(DbusNotificationsTest, RemoveClosesTheServiceNotice)
{
    const uint serverId = showAndGetServerId(5);
    const uint other = showAndGetServerId(6);

    waitTask(notifications->remove(5));
    // Closing uses the service's number, and the mapping for 5 is dropped while 6 keeps its own.
    EXPECT_EQ(server->closeCalls, QList<uint>{serverId});
    EXPECT_EQ(notifications->serverId(5), 0u);
    EXPECT_EQ(notifications->serverId(6), other);

    // Nothing shown under the id any more, or never: nothing to close.
    waitTask(notifications->remove(5));
    // Id 77 was never shown, so nothing is sent for it.
    waitTask(notifications->remove(77));
    EXPECT_EQ(server->closeCalls.size(), 1);

    // After removal the id starts a new notice.
    waitTask(notifications->show(5, QStringLiteral("Dune"), QString()));
    // With the mapping gone, the next show asks for a new notice.
    EXPECT_EQ(server->notifyCalls.last().replacesId, 0u);
}

TEST_F(DbusNotificationsTest, NoticeClosedByTheServiceIsForgotten)
{
    const uint serverId = showAndGetServerId(5);
    const uint other = showAndGetServerId(6);

    // The service announces the close by a signal that arrives asynchronously, so the check below
    // polls for up to ten seconds.
    server->closeByServer(serverId, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications->serverId(5) == 0; }, 10000));
    EXPECT_EQ(notifications->serverId(6), other);

    waitTask(notifications->show(5, QStringLiteral("Dune"), QString()));
    EXPECT_EQ(server->notifyCalls.last().replacesId, 0u);
    // Removing what the user already dismissed sends nothing.
    server->closeCalls.clear();
    // A second service-side close, this time before any removal, so remove has nothing left to
    // send.
    server->closeByServer(notifications->serverId(5), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications->serverId(5) == 0; }, 10000));
    waitTask(notifications->remove(5));
    EXPECT_TRUE(server->closeCalls.isEmpty());
}

// All four operations are started before any is awaited, and the removal is awaited first. Order
// on id 9 must still be show, show, remove, while id 10 runs on its own.
TEST_F(DbusNotificationsTest, OperationsOnOneIdRunInCallOrder)
{
    // A removal issued while a show is still on its way must close what that
    // show puts up, or a finished download would leave its notice behind.
    auto first = notifications->show(9, QStringLiteral("Dune"), QStringLiteral("40 %"));
    auto second = notifications->show(9, QStringLiteral("Dune"), QStringLiteral("45 %"));
    auto removal = notifications->remove(9);
    auto elsewhere = notifications->show(10, QStringLiteral("Heat"), QString());
    waitTask(std::move(removal));
    waitTask(std::move(first));
    waitTask(std::move(second));
    waitTask(std::move(elsewhere));

    ASSERT_EQ(server->notifyCalls.size(), 3);
    QList<uint> idNine;
    // The summary tells the two id-9 shows apart from the id-10 show.
    for (const auto &call : std::as_const(server->notifyCalls)) {
        if (call.summary == QStringLiteral("Dune"))
            idNine << call.assignedId;
    }
    ASSERT_EQ(idNine.size(), 2);
    EXPECT_EQ(idNine[0], idNine[1]) << "the second show replaced the first";
    // The close targets the number both id-9 shows used, which only holds if it ran after them.
    EXPECT_EQ(server->closeCalls, QList<uint>{idNine[0]});
    EXPECT_EQ(notifications->serverId(9), 0u);
    EXPECT_NE(notifications->serverId(10), 0u);
}

TEST_F(DbusNotificationsTest, ServiceRefusalIsThrownAndTheIdStaysUsable)
{
    const uint serverId = showAndGetServerId(5);
    server->notifyError = QStringLiteral("org.freedesktop.DBus.Error.AccessDenied");
    try {
        waitTask(notifications->show(5, QStringLiteral("Dune"), QString()));
        FAIL() << "a refused notice must reach the caller";
    } catch (const DesktopNotificationError &error) {
        // The error keeps the D-Bus error name and carries a non-empty message.
        EXPECT_EQ(error.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
        EXPECT_FALSE(error.message().isEmpty());
    }
    // The notice shown before is still there and still ours to replace.
    server->notifyError.clear();
    waitTask(notifications->show(5, QStringLiteral("Dune"), QString()));
    // The failed show left the mapping for 5 untouched, so this show still replaces the first
    // notice.
    EXPECT_EQ(server->notifyCalls.last().replacesId, serverId);
}

// Collects the lines written in "kivelo.notify" while it lives.
class NotifyLogCapture
{
public:
    // Clears the shared list and switches on debug output for the category before hooking the
    // handler, so the first dropped notice is already recorded.
    NotifyLogCapture()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("kivelo.notify.debug=true"));
        m_previous = qInstallMessageHandler(&NotifyLogCapture::handle);
    }
    // Restores the previous handler and the default filter rules, so later tests log as before.
    ~NotifyLogCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Kept in a function-local static because a Qt message handler is a plain function with no
    // object to reach.
    static QStringList &lines()
    {
        static QStringList captured;
        return captured;
    }

private:
    // Messages from every other category are dropped here, not passed on to the previous handler.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && QLatin1String(context.category) == QLatin1String("kivelo.notify"))
            lines() << message;
    }
    QtMessageHandler m_previous = nullptr;
};

TEST_F(DbusNotificationsTest, WithoutServiceNoticesAreDroppedQuietly)
{
    showAndGetServerId(5);
    // Once the service is gone, the client clears every number it held, which the wait below
    // observes.
    server->stop();
    // The numbers of a service that went away mean nothing to the next one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notifications->serverId(5) == 0; }, 10000));

    const NotifyLogCapture log;
    EXPECT_NO_THROW(waitTask(notifications->show(5, QStringLiteral("Dune"), QString())));
    EXPECT_NO_THROW(waitTask(notifications->show(6, QStringLiteral("Heat"), QString())));
    EXPECT_NO_THROW(waitTask(notifications->remove(6)));
    EXPECT_EQ(notifications->serverId(5), 0u);
    EXPECT_EQ(notifications->serverId(6), 0u);
    // Still only the call from before the stop: nothing reached the bus.
    EXPECT_EQ(server->notifyCalls.size(), 1);
    EXPECT_FALSE(NotifyLogCapture::lines().isEmpty()) << "a dropped notice leaves a debug line";

    // A service that appears later is used.
    ASSERT_TRUE(server->start());
    waitTask(notifications->show(5, QStringLiteral("Dune"), QString()));
    EXPECT_EQ(server->notifyCalls.size(), 2);
    EXPECT_NE(notifications->serverId(5), 0u);
}

TEST(DbusNotificationsWithoutBus, EveryOperationIsAQuietNoOp)
{
    // A named connection to a socket path that does not exist, so it never connects.
    const QDBusConnection nowhere = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/kivelo-no-bus"), QStringLiteral("kivelo-no-bus"));
    ASSERT_FALSE(nowhere.isConnected());
    {
        DbusDesktopNotifications notifications(nowhere);
        EXPECT_NO_THROW(waitTask(notifications.initialize()));
        EXPECT_NO_THROW(waitTask(notifications.initialize()));
        EXPECT_NO_THROW(waitTask(notifications.show(1, QStringLiteral("Dune"), QString())));
        EXPECT_NO_THROW(waitTask(notifications.remove(1)));
        EXPECT_EQ(notifications.serverId(1), 0u);
    }
    // The named connection stays registered in Qt until it is disconnected; the inner scope has
    // already destroyed the notifier that used it.
    QDBusConnection::disconnectFromBus(QStringLiteral("kivelo-no-bus"));
}

TEST(SharedDesktopNotifications, InjectedFacilityIsSharedUntilReplaced)
{
    const auto injected = std::make_shared<RecordingNotifications>();
    // Whatever the test leaves in the slot, the one before is back at the end.
    const NotificationsOverride scope(injected);
    EXPECT_EQ(DesktopNotifications::shared(), injected);
    EXPECT_EQ(DesktopNotifications::shared(), injected);

    // setShared hands back what the slot held before.
    EXPECT_EQ(DesktopNotifications::setShared(nullptr), injected);
    // With the slot emptied the default D-Bus facility comes back, once.
    const auto fallback = DesktopNotifications::shared();
    EXPECT_NE(dynamic_cast<DbusDesktopNotifications *>(fallback.get()), nullptr);
    EXPECT_EQ(DesktopNotifications::shared(), fallback);
}

} // namespace
