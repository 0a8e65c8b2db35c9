/*
 * Shows and withdraws desktop notices over the freedesktop notification service, keeping a two-way
 * map between caller ids and the numbers the service hands back. show and remove first wait for
 * the id's turn through TurnAwaiter, then hold a Turn whose destructor passes the turn on. Each
 * then makes one asynchronous D-Bus call and updates the map. The NotificationClosed signal and
 * owner changes of the service, followed from the first operation on, prune or clear the map.
 */
#include "platform/linux/dbus_desktop_notifications.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <qcoro/qcorodbus.h>

namespace kivelo {

namespace {

/// Errors that mean "nobody shows notifications here": no bus, no owner of
/// the service name, or a service that could not be started.
bool isServiceMissing(const QString &errorName)
{
    static const QStringList missing = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    // Spawn failures come under several error names, so the whole family is matched by prefix.
    return missing.contains(errorName) ||
           errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

// Waits for the id's turn: at once when nothing runs on the id, else behind
// the operations called before.
class DbusDesktopNotifications::TurnAwaiter
{
public:
    TurnAwaiter(DbusDesktopNotifications *owner, int id) : m_owner(owner), m_id(id) {}
    // The first operation on an idle id marks the id busy with an empty queue and runs without
    // suspending; later operations find the entry and join its queue.
    bool await_ready()
    {
        if (m_owner->m_queues.contains(m_id))
            return false;
        m_owner->m_queues.insert(m_id, Queue());
        return true;
    }
    void await_suspend(std::coroutine_handle<> waiter)
    {
        m_owner->m_queues[m_id].waiting.push_back(waiter);
    }
    void await_resume() {}

private:
    DbusDesktopNotifications *m_owner;
    int m_id;
};

// Hands the id's turn on when the operation ends, however it ends.
class DbusDesktopNotifications::Turn
{
public:
    Turn(DbusDesktopNotifications *owner, int id) : m_owner(owner), m_id(id) {}
    ~Turn()
    {
        // QPointer turns this into a no-op when the owner is already destroyed, so a coroutine
        // that ends after it touches nothing.
        if (m_owner)
            m_owner->release(m_id);
    }
    Turn(const Turn &) = delete;
    Turn &operator=(const Turn &) = delete;

private:
    QPointer<DbusDesktopNotifications> m_owner;
    int m_id;
};

DbusDesktopNotifications::DbusDesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
}

DbusDesktopNotifications::~DbusDesktopNotifications()
{
    if (m_subscribed && m_bus.isConnected()) {
        m_bus.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                         QString::fromLatin1(kInterface), QStringLiteral("NotificationClosed"),
                         this, SLOT(onNotificationClosed(uint, uint)));
    }
}

void DbusDesktopNotifications::subscribe()
{
    if (m_subscribed)
        return;
    // The flag is set even when there is no bus, so a missing connection is logged once and never
    // retried.
    m_subscribed = true;
    if (!m_bus.isConnected()) {
        qCDebug(lcNotify) << "no D-Bus connection; desktop notifications are dropped"
                          << m_bus.lastError().message();
        return;
    }
    // Only the owner of the service name may close our notifications.
    const bool connected = m_bus.connect(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("NotificationClosed"), this, SLOT(onNotificationClosed(uint, uint)));
    if (!connected)
        qCDebug(lcNotify) << "cannot follow NotificationClosed" << m_bus.lastError().message();
    // A new owner of the service knows none of the numbers the old one gave.
    m_watcher = new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus,
                                        QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            &DbusDesktopNotifications::onServiceOwnerChanged);
}

QCoro::Task<> DbusDesktopNotifications::initialize()
{
    subscribe();
    co_return;
}

void DbusDesktopNotifications::release(int id)
{
    const auto it = m_queues.find(id);
    if (it == m_queues.end())
        return;
    // With nobody waiting, the id is freed, so the next operation on it runs at once.
    if (it->waiting.empty()) {
        m_queues.erase(it);
        return;
    }
    // The id stays taken: the turn passes to the next in line. It resumes from
    // the event loop, not from inside the operation that is ending now.
    const std::coroutine_handle<> next = it->waiting.front();
    it->waiting.pop_front();
    QMetaObject::invokeMethod(
        this, [next] { next.resume(); }, Qt::QueuedConnection);
}

// Example: id 5 was mapped to service number 12 and the service now answers 14, so 12 is dropped
// from m_ourIds. If 14 still belonged to id 3, id 3 loses its mapping, so a later close of 14
// reaches only id 5.
void DbusDesktopNotifications::remember(int id, uint serverId)
{
    const uint previous = m_serverIds.value(id, 0);
    if (previous != 0 && previous != serverId)
        m_ourIds.remove(previous);
    // A number the service hands out again no longer means our older notice.
    const auto other = m_ourIds.constFind(serverId);
    if (other != m_ourIds.cend() && *other != id)
        m_serverIds.remove(*other);
    m_serverIds.insert(id, serverId);
    m_ourIds.insert(serverId, id);
}

void DbusDesktopNotifications::forget(int id)
{
    const uint serverId = m_serverIds.take(id);
    if (serverId != 0)
        m_ourIds.remove(serverId);
}

QCoro::Task<> DbusDesktopNotifications::show(int id, QString title, QString body)
{
    subscribe();
    // The turn is awaited before m_serverIds is read, so a show queued behind a remove sees the
    // mapping that the remove left.
    co_await TurnAwaiter(this, id);
    const Turn turn(this, id);
    // The reply may arrive after this object is gone; self tells whether members may still be
    // touched.
    const QPointer<DbusDesktopNotifications> self(this);

    if (!m_bus.isConnected()) {
        qCDebug(lcNotify) << "no D-Bus connection; notice" << id << "dropped";
        co_return;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Notify"));
    // Passing the mapped service number, or 0 when there is none, asks the service to replace our
    // earlier notice instead of adding another. The "default" action and the -1 timeout follow
    // Notify's argument order.
    call << QString::fromLatin1(kAppName) << m_serverIds.value(id, 0u) << QString() << title << body
         << QStringList{QStringLiteral("default"),
                        QCoreApplication::translate("DesktopNotifications", kDefaultActionLabel)}
         << QVariantMap() << qint32(-1);
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (!self)
        co_return;

    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (isServiceMissing(reply.errorName())) {
            qCDebug(lcNotify) << "no notification service; notice" << id
                              << "dropped:" << reply.errorName();
            co_return;
        }
        qCDebug(lcNotify) << "notice" << id << "refused:" << reply.errorName()
                          << reply.errorMessage();
        // Only errors other than a missing service reach the caller. Turn's destructor still hands
        // the turn on while the exception unwinds.
        throw DesktopNotificationError(reply.errorName(), reply.errorMessage());
    }
    const QList<QVariant> arguments = reply.arguments();
    // Notify must answer with exactly one uint. Anything else is thrown as a signature error, and
    // nothing is remembered.
    if (arguments.size() != 1 || arguments.first().typeId() != QMetaType::UInt) {
        throw DesktopNotificationError(
            QStringLiteral("org.freedesktop.DBus.Error.InvalidSignature"),
            QStringLiteral("unexpected reply to Notify: \"%1\"").arg(reply.signature()));
    }
    remember(id, arguments.first().toUInt());
}

QCoro::Task<> DbusDesktopNotifications::remove(int id)
{
    subscribe();
    co_await TurnAwaiter(this, id);
    const Turn turn(this, id);

    const uint serverId = m_serverIds.value(id, 0);
    // No mapping means nothing of ours is showing under this id, so no call is made.
    if (serverId == 0)
        co_return;
    // The mapping is dropped before the call. A NotificationClosed that arrives meanwhile is
    // ignored, and a later show starts a fresh notice.
    forget(id);
    if (!m_bus.isConnected())
        co_return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
        QStringLiteral("CloseNotification"));
    call << serverId;
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    // The service answers an error for a notice that has already gone.
    if (reply.type() == QDBusMessage::ErrorMessage)
        qCDebug(lcNotify) << "closing notice" << id << "failed:" << reply.errorName();
}

void DbusDesktopNotifications::onNotificationClosed(uint serverId, uint reason)
{
    const auto it = m_ourIds.constFind(serverId);
    // Service numbers missing from the map belong to other applications or to notices already
    // forgotten.
    if (it == m_ourIds.cend())
        return;
    qCDebug(lcNotify) << "notice" << *it << "closed, reason" << reason;
    forget(*it);
}

void DbusDesktopNotifications::onServiceOwnerChanged()
{
    m_serverIds.clear();
    m_ourIds.clear();
}

} // namespace kivelo
