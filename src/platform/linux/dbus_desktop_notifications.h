#pragma once

#include "platform/desktop_notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>
#include <coroutine>
#include <deque>

class QDBusServiceWatcher;

namespace kivelo {

/// Notifications through the freedesktop.org notification service
/// (org.freedesktop.Notifications) on a D-Bus connection.
///
/// The service numbers notifications itself, so the caller's ids are mapped
/// to the service's; a mapping is forgotten when the service reports the
/// notification closed, when it is removed, and when the service changes
/// owner. Operations on one id run one after another, so a removal issued
/// while a show is still on its way removes what that show put up.
///
/// Failures: no bus, no owner of the service name, or a service that cannot
/// be started drop the notice quietly. Any other error answer to Notify (a
/// refusal, no reply in time, a malformed reply) is thrown from `show` as
/// `DesktopNotificationError`. Operations still waiting for their turn when
/// the object is destroyed never resume; the shared instance is never
/// destroyed.
class DbusDesktopNotifications : public QObject, public DesktopNotifications
{
    Q_OBJECT

public:
    static constexpr const char *kService = "org.freedesktop.Notifications";
    static constexpr const char *kPath = "/org/freedesktop/Notifications";
    static constexpr const char *kInterface = "org.freedesktop.Notifications";
    static constexpr const char *kAppName = "Kivelo";

    explicit DbusDesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                      QObject *parent = nullptr);
    ~DbusDesktopNotifications() override;

    QCoro::Task<> initialize() override;
    QCoro::Task<> show(int id, QString title, QString body) override;
    QCoro::Task<> remove(int id) override;

    /// The service's number for the notification shown under `id`, 0 when none.
    uint serverId(int id) const { return m_serverIds.value(id, 0); }

private Q_SLOTS:
    void onNotificationClosed(uint serverId, uint reason);
    void onServiceOwnerChanged();

private:
    void subscribe();
    class TurnAwaiter;
    class Turn;
    void release(int id);
    void remember(int id, uint serverId);
    void forget(int id);

    // Operations on one id take turns in call order: while one runs, the
    // others wait in line and the turn passes straight to the first of them.
    struct Queue
    {
        std::deque<std::coroutine_handle<>> waiting;
    };

    QDBusConnection m_bus;
    bool m_subscribed = false;
    QDBusServiceWatcher *m_watcher = nullptr;
    QHash<int, uint> m_serverIds; // our id -> the service's id
    QHash<uint, int> m_ourIds;    // the service's id -> our id
    QHash<int, Queue> m_queues;   // ids with an operation in flight or waiting
};

} // namespace kivelo
