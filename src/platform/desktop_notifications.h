#pragma once

#include <QDBusConnection>
#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <coroutine>
#include <deque>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

class QDBusServiceWatcher;

namespace kivelo {

Q_DECLARE_LOGGING_CATEGORY(lcNotify)

/// A notification the desktop refused: the notification service answered
/// with an error. A missing service is not such a failure (see
/// `DesktopNotifications`).
class DesktopNotificationError : public std::runtime_error
{
public:
    DesktopNotificationError(const QString &errorName, const QString &message);
    QString message() const { return m_message; }
    /// The D-Bus error name, e.g. "org.freedesktop.DBus.Error.AccessDenied".
    QString errorName() const { return m_errorName; }

private:
    QString m_errorName;
    QString m_message;
};

/// The desktop's notification facility, shared by the new-title notices and
/// the download progress notices.
///
/// Notifications are known by the caller's integer id: showing under an id
/// that is still shown replaces that notification, and removing an id that is
/// not shown does nothing. When the desktop has no notification service,
/// notices are dropped quietly (a debug line in "kivelo.notify") and nothing
/// is thrown: the program works the same without one.
class DesktopNotifications
{
public:
    /// The label of a notification's default action on desktops that show one.
    static constexpr const char *kDefaultActionLabel = "Open";

    virtual ~DesktopNotifications();

    /// Prepares the facility with its default options. Never throws; calling
    /// it again does nothing more.
    virtual QCoro::Task<> initialize() = 0;

    /// Shows a notification, replacing the one shown under the same `id`.
    /// Throws `DesktopNotificationError` when the service rejects it.
    virtual QCoro::Task<> show(int id, QString title, QString body) = 0;

    /// Removes the notification shown under `id`, if any. Never throws: a
    /// notice the service cannot close is gone or out of our hands either way.
    virtual QCoro::Task<> remove(int id) = 0;

    /// The process-wide facility, created on first use (the D-Bus one on the
    /// session bus) and kept until the process ends.
    static std::shared_ptr<DesktopNotifications> shared();

    /// Replaces the process-wide facility (tests inject a fake here) and
    /// returns the previous one; a null pointer brings back the default on the
    /// next `shared()`.
    static std::shared_ptr<DesktopNotifications> setShared(std::shared_ptr<DesktopNotifications>);
};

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
