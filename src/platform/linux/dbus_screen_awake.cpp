/*
 * Keeps the desktop's screen saver from starting while enabled. It does this with an asynchronous
 * Inhibit call whose reply cookie is later handed back through UnInhibit. enable and disable only
 * flip the flag and advance a generation counter. When the reply arrives, it stores the cookie and
 * releases it at once if it answers a request that is no longer current. release sends UnInhibit
 * without waiting for an answer and drops the cookie.
 */
#include "platform/linux/dbus_screen_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

namespace kivelo {

namespace {

Q_LOGGING_CATEGORY(lcScreenAwake, "kivelo.platform", QtWarningMsg)

QDBusMessage screenSaverCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

void DbusScreenAwake::enable()
{
    if (m_enabled)
        return;
    m_enabled = true;
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << QStringLiteral("Kivelo")
         << QCoreApplication::translate("DbusScreenAwake", "Playing a video");
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
    // Each enable takes a new number, and disable advances the counter too. A reply from before a
    // disable-then-enable pair is therefore recognised as stale even though m_enabled is true
    // again.
    const quint64 generation = ++m_generation;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [this, generation](QDBusPendingCallWatcher *w) {
                         QDBusPendingReply<uint> reply = *w;
                         w->deleteLater();
                         if (reply.isError()) {
                             qCDebug(lcScreenAwake)
                                 << "screen saver inhibit failed" << reply.error().message();
                             return;
                         }
                         m_cookie = reply.value();
                         // Disabled again while the call was out: release at once.
                         if (!m_enabled || generation != m_generation)
                             release();
                     });
}

void DbusScreenAwake::disable()
{
    if (!m_enabled)
        return;
    m_enabled = false;
    ++m_generation;
    release();
}

void DbusScreenAwake::release()
{
    if (!m_cookie)
        return;
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << *m_cookie;
    QDBusConnection::sessionBus().asyncCall(call);
    m_cookie.reset();
}

} // namespace kivelo
