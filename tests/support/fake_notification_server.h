#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

namespace kivelo::test {

/// A stand-in desktop notification service (org.freedesktop.Notifications)
/// that records what it is asked to do. It numbers notices from 1, keeps the
/// number when asked to replace a notice it still shows, and answers
/// CloseNotification with the NotificationClosed signal, as real services do.
class FakeNotificationServer : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct NotifyCall
    {
        QString appName;
        uint replacesId = 0;
        QString appIcon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint assignedId = 0; // the number the service answered
    };

    explicit FakeNotificationServer(QDBusConnection bus, QObject *parent = nullptr);
    ~FakeNotificationServer() override;

    /// Exports the object and takes the service name; false if either fails.
    bool start();
    /// Releases the service name and the object.
    void stop();

    QList<NotifyCall> notifyCalls;
    QList<uint> closeCalls;
    QSet<uint> shown;

    /// When not empty, Notify answers this D-Bus error instead of showing.
    QString notifyError;

    /// The service closing a notice by itself (expired, dismissed: reason 1, 2).
    void closeByServer(uint id, uint reason);

public Q_SLOTS:
    uint Notify(const QString &app_name, uint replaces_id, const QString &app_icon,
                const QString &summary, const QString &body, const QStringList &actions,
                const QVariantMap &hints, int expire_timeout);
    void CloseNotification(uint id);
    QStringList GetCapabilities();
    QString GetServerInformation(QString &vendor, QString &version, QString &spec_version);

Q_SIGNALS:
    void NotificationClosed(uint id, uint reason);
    void ActionInvoked(uint id, const QString &action_key);

private:
    QDBusConnection m_bus;
    uint m_lastId = 0;
    bool m_started = false;
};

} // namespace kivelo::test
