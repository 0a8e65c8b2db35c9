#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kivelo::test {

/// A D-Bus message bus of its own for one test, run by a child dbus-daemon.
/// Tests that own well-known names (a fake notification service) use it so
/// that test processes running side by side never compete for a name, and
/// so that no real service installed on the machine is started on demand:
/// the bus knows no activatable services.
class PrivateDbus
{
public:
    PrivateDbus();
    ~PrivateDbus();
    PrivateDbus(const PrivateDbus &) = delete;
    PrivateDbus &operator=(const PrivateDbus &) = delete;

    /// False when the daemon did not start; `error()` tells why.
    bool isRunning() const { return !m_address.isEmpty(); }
    QString error() const { return m_error; }
    QString address() const { return m_address; }

    /// A new connection to the bus with a unique name of its own, closed when
    /// this object goes.
    QDBusConnection connect();

private:
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QString m_error;
    QStringList m_connections;
};

} // namespace kivelo::test
