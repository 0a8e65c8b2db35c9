#pragma once

#include "platform/desktop_notifications.h"
#include "platform/linux/dbus_desktop_notifications.h"
#include "support/fake_notification_server.h"
#include "support/private_dbus.h"
#include "support/recording_notifications.h"
#include "support/wait_task.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace kivelo::test {

/// A test of a process-wide notifier (`Notifier::instance()`, set up by
/// `init()`): a stand-in notification service on a private bus, and the
/// process-wide notification facility pointed at it for the length of the
/// test, then handed back to whatever it was before.
template <typename Notifier> class NotifierFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bus.isRunning()) << bus.error().toStdString();
        server = std::make_unique<FakeNotificationServer>(bus.connect());
        ASSERT_TRUE(server->start());
        client = std::make_shared<DbusDesktopNotifications>(bus.connect());
        installed.emplace(client);
        waitTask(Notifier::instance().init());
    }

    PrivateDbus bus;
    std::unique_ptr<FakeNotificationServer> server;
    std::shared_ptr<DbusDesktopNotifications> client;
    /// Declared last, so the facility is handed back first.
    std::optional<NotificationsOverride> installed;
};

} // namespace kivelo::test
