/*
 * Acts as the desktop notification service over D-Bus for tests. start() exports this object's
 * slots and signals and then takes the well-known name, and stop(), also run by the destructor,
 * gives both back. Each slot records its call in the public lists, and `shown` holds the ids still
 * open.
 */
#include "support/fake_notification_server.h"

namespace kivelo::test {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
} // namespace

FakeNotificationServer::FakeNotificationServer(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

FakeNotificationServer::~FakeNotificationServer()
{
    stop();
}

bool FakeNotificationServer::start()
{
    // The object is registered before the name, so a caller that sees the name already finds the
    // object. m_started is set once the object is in, so stop() undoes it even when taking the
    // name fails.
    if (!m_bus.registerObject(kPath, this,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals))
        return false;
    m_started = true;
    return m_bus.registerService(kService);
}

void FakeNotificationServer::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_bus.unregisterService(kService);
    m_bus.unregisterObject(kPath);
}

void FakeNotificationServer::closeByServer(uint id, uint reason)
{
    shown.remove(id);
    Q_EMIT NotificationClosed(id, reason);
}

uint FakeNotificationServer::Notify(const QString &app_name, uint replaces_id,
                                    const QString &app_icon, const QString &summary,
                                    const QString &body, const QStringList &actions,
                                    const QVariantMap &hints, int expire_timeout)
{
    NotifyCall call{app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout};
    if (!notifyError.isEmpty()) {
        notifyCalls << call;
        // Through QDBusContext the caller gets this error; the returned 0 is not sent. The call is
        // still recorded, with assignedId 0.
        sendErrorReply(notifyError, QStringLiteral("refused by the fake service"));
        return 0;
    }
    // Ids run 1, 2, 3 and so on. Replacing id 1 while it is shown answers 1, but replacing an id
    // not in `shown`, say 7, takes the next fresh number.
    call.assignedId = replaces_id != 0 && shown.contains(replaces_id) ? replaces_id : ++m_lastId;
    shown.insert(call.assignedId);
    notifyCalls << call;
    return call.assignedId;
}

void FakeNotificationServer::CloseNotification(uint id)
{
    closeCalls << id;
    // Reason 3 marks a close the client asked for. An id not shown is still recorded, but no
    // signal is sent.
    if (shown.remove(id))
        Q_EMIT NotificationClosed(id, 3);
}

QStringList FakeNotificationServer::GetCapabilities()
{
    return {QStringLiteral("actions"), QStringLiteral("body")};
}

QString FakeNotificationServer::GetServerInformation(QString &vendor, QString &version,
                                                     QString &spec_version)
{
    vendor = QStringLiteral("Kivelo tests");
    version = QStringLiteral("1");
    spec_version = QStringLiteral("1.2");
    return QStringLiteral("fake-notifications");
}

} // namespace kivelo::test
