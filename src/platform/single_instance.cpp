#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <QSysInfo>

#ifdef Q_OS_WIN
#include "platform/windows/windows_facilities.h"
#else
#include <sys/un.h>
#endif

namespace kivelo {

Q_LOGGING_CATEGORY(lcInstance, "kivelo.instance")

namespace {

constexpr QByteArrayView kActivate = "activate\n";
constexpr QByteArrayView kDone = "ok\n";
// Anything longer than the one request is not ours.
constexpr qint64 kRequestLimit = 64;

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

// One key per data folder, so each user (and each test's home) has its own
// meeting place even where several data folders share one runtime folder.
QString folderKey(const QString &folder)
{
    const QByteArray hash =
        QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QString::fromLatin1(hash.toHex().left(16));
}

#ifdef Q_OS_WIN
// Local servers on Windows are named pipes: a name in the pipe namespace, not
// a path, and the user-only access option restricts who may connect. Not yet
// checked on Windows.
QString serverNameFor(const QString &folder)
{
    return QStringLiteral("kivelo-") + folderKey(folder);
}
#else
bool fitsSocketAddress(const QString &path)
{
    // The address holds the path and its terminating zero.
    return QFile::encodeName(path).size() < qsizetype(sizeof(sockaddr_un::sun_path));
}

// The socket goes where only this user may make files: a name in the shared
// temporary folder could be taken first by another user, who would then
// receive every later launch's request. The runtime folder is checked by Qt
// to be this user's and closed to others; the data folder is the user's own.
QString serverNameFor(const QString &folder)
{
    QStringList candidates;
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        candidates << runtime + QStringLiteral("/kivelo-") + folderKey(folder);
    candidates << QDir(folder).absoluteFilePath(QStringLiteral("kivelo.sock"));
    for (const QString &candidate : std::as_const(candidates)) {
        if (fitsSocketAddress(candidate))
            return candidate;
    }
    return {};
}
#endif

// A lock file this user cannot open cannot be checked for a live holder.
// A copy of ours always leaves it readable and writable by its owner, so
// giving it back those rights only lets the check run; whether a live process
// holds it still decides.
void makeCheckable(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !(info.isReadable() && info.isWritable()))
        QFile::setPermissions(path, info.permissions() | QFile::ReadOwner | QFile::WriteOwner);
}

const char *describe(QLockFile::LockError error)
{
    switch (error) {
    case QLockFile::PermissionError:
        return "the folder may not be written";
    case QLockFile::UnknownError:
        return "the file could not be made or written";
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }
    return "another process holds it";
}

} // namespace

qint64 SingleInstance::lockHolderProcessId() const
{
    if (!m_lock)
        return 0;
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application))
        return 0;
    // A process id names a process only on the machine that wrote it.
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return 0;
    return pid;
}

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

QString SingleInstance::lockFilePath() const
{
    return QDir(m_folder).absoluteFilePath(QStringLiteral("kivelo.lock"));
}

QString SingleInstance::unreachableMessage() const
{
    return tr("Another copy of Kivelo is running but does not answer; it holds %1. "
              "End that copy, then start Kivelo again.")
        .arg(QDir::toNativeSeparators(lockFilePath()));
}

SingleInstance::Claim SingleInstance::claim(int waitMs)
{
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // A copy that runs keeps its lock file open (and, on Unix, locked), and
    // Qt never removes a file held that way. So any stale time is safe for a
    // live copy; a short one lets a lock that nobody holds be taken over
    // whatever it says: empty, damaged, or naming a process here or on
    // another machine.
    m_lock->setStaleLockTime(kStaleLockMs);

    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Claim::Primary;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return startWithoutLock(remainingMs(deadline));
        if (handOver(remainingMs(deadline)))
            return Claim::HandedOver;
        if (deadline.hasExpired())
            break;
        makeCheckable(m_lock->fileName());
        // The running copy took the lock but is not listening yet, or the
        // file is too fresh to be judged.
        QThread::msleep(50);
    }
    qCWarning(lcInstance) << "another copy holds" << m_lock->fileName() << "but does not answer";
    return Claim::Unreachable;
}

SingleInstance::Claim SingleInstance::startWithoutLock(int waitMs)
{
    // Not being able to make the lock says nothing about another copy; not
    // starting at all would be worse than the rare second copy.
    qCWarning(lcInstance).nospace() << "cannot make the lock " << m_lock->fileName() << " ("
                                    << describe(m_lock->error()) << "); starting without it";
    m_lock.reset();
    // A copy that started the same way may be listening.
    if (handOver(waitMs))
        return Claim::HandedOver;
    listen();
    return Claim::Primary;
}

void SingleInstance::listen()
{
    // Failing to listen still starts this copy: starting without the
    // hand-over is better than not starting.
    if (m_serverName.isEmpty()) {
        qCWarning(lcInstance) << "no private folder has a path short enough for a local socket;"
                              << "later launches cannot hand over";
        return;
    }
    m_server = new QLocalServer(this);
    // Only this user may ask the running copy anything.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left by a crashed copy would refuse the name; nobody
    // else uses it (we hold the lock, or nobody answered on it).
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        qCWarning(lcInstance) << "cannot listen for later launches at" << m_serverName << ":"
                              << m_server->errorString();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection())
            serve(peer);
    });
}

void SingleInstance::serve(QLocalSocket *peer)
{
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    // A peer that connects and says nothing would hold its connection for ever.
    auto *limit = new QTimer(peer);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, peer, [peer] {
        qCInfo(lcInstance) << "dropped a connection that sent no request";
        peer->abort();
        peer->deleteLater();
    });
    limit->start(kPeerRequestMs);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
        if (!peer->canReadLine()) {
            if (peer->bytesAvailable() > kRequestLimit)
                peer->abort();
            return;
        }
        const QByteArray line = peer->readLine(kRequestLimit);
        if (line == kActivate) {
            peer->write(kDone.data(), kDone.size());
            peer->flush();
            qCInfo(lcInstance) << "a later launch asked for the window";
            emit activationRequested();
        }
        peer->disconnectFromServer();
    });
}

bool SingleInstance::handOver(int waitMs)
{
    if (m_serverName.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    const QDeadlineTimer deadline(waitMs);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return false;
#ifdef Q_OS_WIN
    // Windows lets only the process the user just started take the foreground;
    // the running copy may come to the front only if this launch passes that
    // right on, before it asks. The request itself carries no process id: the
    // running copy's is the one its lock file names. A copy that started
    // without the lock has none to read, and its window may then only flash
    // in the taskbar.
    if (const qint64 pid = lockHolderProcessId(); pid > 0)
        windows::allowForegroundFor(pid);
#endif
    socket.write(kActivate.data(), kActivate.size());
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return false;
    // The answer tells that the running copy took the request.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return false;
    }
    return socket.readLine(kRequestLimit) == kDone;
}

} // namespace kivelo
