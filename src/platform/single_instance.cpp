#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

namespace kivelo {

Q_LOGGING_CATEGORY(lcInstance, "kivelo.instance")

namespace {

constexpr QByteArrayView kActivate = "activate\n";
constexpr QByteArrayView kDone = "ok\n";

// One name per data folder, so each user (and each test's home) has its own;
// the folder path itself may be too long for a socket path.
QString serverNameFor(const QString &folder)
{
    const QByteArray hash =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("kivelo-") + QString::fromLatin1(hash.toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent)
    : QObject(parent), m_folder(std::move(folder)), m_serverName(serverNameFor(m_folder))
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

SingleInstance::Claim SingleInstance::claim(int waitMs)
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(m_folder + QStringLiteral("/kivelo.lock"));
    // Only the process named in the file counts: a lock is never stale by age
    // while its copy runs, and a crashed copy's lock is taken over at once.
    m_lock->setStaleLockTime(0);

    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            if (listen())
                return Claim::Primary;
            // The lock is ours, so no other copy runs; starting without the
            // hand-over is better than not starting.
            qCWarning(lcInstance) << "cannot listen for later launches:"
                                  << (m_server ? m_server->errorString() : QString());
            return Claim::Primary;
        }
        if (handOver(int(std::max<qint64>(deadline.remainingTime(), 0))))
            return Claim::HandedOver;
        if (deadline.hasExpired())
            break;
        // The running copy took the lock but is not listening yet.
        QThread::msleep(50);
    }
    qCWarning(lcInstance) << "another copy holds" << m_lock->fileName() << "but does not answer";
    return Claim::Unreachable;
}

bool SingleInstance::listen()
{
    m_server = new QLocalServer(this);
    // Only this user may ask the running copy anything.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed copy would refuse the name; we hold
    // the lock, so nobody else is using it.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName))
        return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine()) {
                    // Anything longer than the one request is not ours.
                    if (peer->bytesAvailable() > 64)
                        peer->abort();
                    return;
                }
                const QByteArray line = peer->readLine(64);
                if (line == kActivate) {
                    peer->write(kDone.data(), kDone.size());
                    peer->flush();
                    qCInfo(lcInstance) << "a later launch asked for the window";
                    emit activationRequested();
                }
                peer->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::handOver(int waitMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    const QDeadlineTimer deadline(waitMs);
    if (!socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0))))
        return false;
    socket.write(kActivate.data(), kActivate.size());
    if (!socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0))))
        return false;
    // The answer tells that the running copy took the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(int(std::max<qint64>(deadline.remainingTime(), 0))))
            return false;
    }
    return socket.readLine(64) == kDone;
}

} // namespace kivelo
