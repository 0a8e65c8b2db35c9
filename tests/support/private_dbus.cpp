/*
 * Runs a private dbus-daemon for one test. It writes a bus configuration into a temporary folder,
 * starts the daemon on it and reads the bus address from the daemon's output. A failure at any
 * step leaves the address empty and stores a reason in m_error. Each connection handed out is
 * named, so the destructor can close it before stopping the daemon.
 */
#include "support/private_dbus.h"

#include <QFile>

namespace kivelo::test {

namespace {

// A session-like bus: anybody may own any name, no service files, no limits
// that a test could reach.
constexpr const char *kConfig = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

PrivateDbus::PrivateDbus()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    const QString configPath = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly)) {
        m_error = config.errorString();
        return;
    }
    // %1 becomes the temporary folder, where the daemon creates its socket, so it goes away with
    // the folder.
    config.write(QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8());
    config.close();

    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                    QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000)) {
        m_error = m_daemon.errorString();
        return;
    }
    QByteArray output;
    // --print-address=1 writes the address followed by a newline on standard output. Reading stops
    // at the first newline, or after ten seconds without output.
    while (!output.contains('\n') && m_daemon.waitForReadyRead(10000))
        output += m_daemon.readAllStandardOutput();
    m_address = QString::fromUtf8(output).trimmed();
    if (m_address.isEmpty())
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromUtf8(m_daemon.readAllStandardError());
}

PrivateDbus::~PrivateDbus()
{
    for (const QString &name : std::as_const(m_connections))
        QDBusConnection::disconnectFromBus(name);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // A daemon that ignores the polite stop within five seconds is killed.
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}

QDBusConnection PrivateDbus::connect()
{
    // The counter is shared by every PrivateDbus in the process, so connection names never repeat
    // between buses.
    static int counter = 0;
    const QString name = QStringLiteral("kivelo-test-bus-%1").arg(++counter);
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

} // namespace kivelo::test
