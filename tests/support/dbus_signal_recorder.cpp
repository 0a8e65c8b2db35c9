#include "support/dbus_signal_recorder.h"

namespace kivelo::test {

DbusSignalRecorder::DbusSignalRecorder(QDBusConnection bus, const QString &path,
                                       const QString &interface, const QString &name)
    : m_bus(std::move(bus)), m_path(path), m_interface(interface), m_name(name)
{
    m_listening =
        m_bus.connect(QString(), m_path, m_interface, m_name, this, SLOT(record(QDBusMessage)));
    if (!m_listening)
        return;
    // The bus handles one client's messages in order: once a later call is answered, the
    // match rule sent before it is in place.
    const QDBusMessage ping = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    m_listening = m_bus.call(ping).type() == QDBusMessage::ReplyMessage;
}

DbusSignalRecorder::~DbusSignalRecorder()
{
    if (m_bus.isConnected())
        m_bus.disconnect(QString(), m_path, m_interface, m_name, this, SLOT(record(QDBusMessage)));
}

void DbusSignalRecorder::record(const QDBusMessage &message)
{
    messages.append(message);
}

} // namespace kivelo::test
