#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QString>

namespace kivelo::test {

/// Records the signals of one name on one object path and interface, from any sender,
/// as a client on `bus` receives them. Listening starts before the constructor returns:
/// the bus has installed the match by then, so no signal sent afterwards is missed.
class DbusSignalRecorder : public QObject
{
    Q_OBJECT

public:
    DbusSignalRecorder(QDBusConnection bus, const QString &path, const QString &interface,
                       const QString &name);
    ~DbusSignalRecorder() override;

    /// False when the bus refused the subscription.
    bool isListening() const { return m_listening; }

    /// Every signal received, oldest first.
    QList<QDBusMessage> messages;

private Q_SLOTS:
    void record(const QDBusMessage &message);

private:
    QDBusConnection m_bus;
    QString m_path;
    QString m_interface;
    QString m_name;
    bool m_listening = false;
};

} // namespace kivelo::test
