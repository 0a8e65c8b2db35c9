#include "services/download_transfer.h"

#include "platform/file_sync.h"
#include "services/download_file_name.h"

#include <QFileInfo>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>
#include <algorithm>

namespace kivelo {

namespace {

/// What one read from the reply takes at most. The body is copied into this
/// small buffer and written to the file from it: the system then copies into
/// the file from the same few pages every time, still cached, which costs it
/// a fraction of copying from each fresh block the network thread filled (or
/// from a larger buffer, with four transfers at once).
constexpr qsizetype kChunkBytes = 64 * 1024;

/// A write that fails while the volume has less than this left failed for
/// want of room: blocks are reserved, so "full" comes before zero.
constexpr qint64 kNearlyFullBytes = qint64(1) << 20;

/// How many taken names a transfer passes before it gives up.
constexpr int kMaxNamesTried = 1000;

bool createNewFile(QFile &file)
{
    // O_CREAT | O_EXCL (CREATE_NEW on Windows): fails on any existing name,
    // a link included, even one that points nowhere.
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
}

qint64 volumeFreeBytes(const QString &folder)
{
    const QStorageInfo volume(folder);
    return volume.isValid() ? volume.bytesAvailable() : -1;
}

bool isRedirectFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
        return true;
    default:
        return false;
    }
}

/// Errors that come before any answer: nothing was reached.
bool isUnreachable(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::SslHandshakeFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

} // namespace

DownloadTransfer *DownloadTransfer::create(Setup setup)
{
    auto *thread = new QThread;
    thread->setObjectName(QStringLiteral("Download"));
    auto *transfer = new DownloadTransfer(std::move(setup));
    transfer->moveToThread(thread);
    // The thread ends once the transfer is gone (quit() may be called from
    // any thread), and then goes itself.
    connect(transfer, &QObject::destroyed, thread, &QThread::quit, Qt::DirectConnection);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    return transfer;
}

void DownloadTransfer::start()
{
    QMetaObject::invokeMethod(this, &DownloadTransfer::request, Qt::QueuedConnection);
    thread()->start();
}

DownloadTransfer::DownloadTransfer(Setup setup)
    : m_setup(std::move(setup)), m_chunk(kChunkBytes, Qt::Uninitialized)
{
    if (!m_setup.nextName)
        m_setup.nextName = [] { return QString(); };
    if (!m_setup.createFile)
        m_setup.createFile = createNewFile;
    if (!m_setup.syncFile)
        m_setup.syncFile = [](QFileDevice &file) { return syncFileToDisk(file); };
    if (!m_setup.freeBytes)
        m_setup.freeBytes = volumeFreeBytes;
}

DownloadTransfer::~DownloadTransfer()
{
    // Deleting the reply (the manager's child) stops its transfer. It is not
    // aborted first: an abort would cross an error Qt may already have on
    // its way for it (an HTTP error status).
    delete m_manager;
    QMutexLocker lock(&m_fileLock);
    m_file.reset();
}

QString DownloadTransfer::halt()
{
    QMutexLocker lock(&m_fileLock);
    m_halted = true;
    m_file.reset();
    return m_madePath;
}

qint64 DownloadTransfer::takeProgress()
{
    // Cleared before the count is read: a write that lands in between
    // signals again rather than going unseen.
    m_progressSignalled.store(false);
    return m_written.load();
}

void DownloadTransfer::request()
{
    {
        // Stopped before it began: no request goes out.
        QMutexLocker lock(&m_fileLock);
        if (m_halted)
            return;
    }
    QNetworkRequest request(m_setup.url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(m_setup.maxRedirects);
    // A client per transfer: each has its own connections, so any number of
    // files can come from one host at once.
    m_manager = new QNetworkAccessManager(this);
    m_reply = m_manager->get(request);
    // Qt stops reading the socket while this much waits to be read here: the
    // body never piles up in memory, whatever the file's size.
    m_reply->setReadBufferSize(m_setup.readBufferBytes);

    m_stall = new QTimer(this);
    m_stall->setSingleShot(true);
    m_stall->setInterval(m_setup.stallTimeout);
    connect(m_stall, &QTimer::timeout, this, [this] {
        m_stalled = true;
        m_reply->abort();
    });
    const auto moved = [this] { m_stall->start(); };
    connect(m_reply, &QNetworkReply::metaDataChanged, this, moved);
    connect(m_reply, &QNetworkReply::redirected, this, moved);
    connect(m_reply, &QNetworkReply::downloadProgress, this, moved);
    connect(m_reply, &QNetworkReply::readyRead, this, [this] {
        if (!m_ended && beginBody())
            drain();
    });
    connect(m_reply, &QNetworkReply::finished, this, &DownloadTransfer::onFinished);
    m_stall->start();
}

bool DownloadTransfer::beginBody()
{
    if (m_bodyBegun)
        return true;
    // An error page is not the file asked for.
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        end(false, {DownloadFailureKind::serverRefused, status},
            QStringLiteral("HTTP status %1").arg(status));
        return false;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_size = length.isValid() ? std::max<qint64>(length.toLongLong(), 0) : 0;
    Q_EMIT bodyBegun(m_size);

    // A file that cannot fit fails now, not once it has filled the disk.
    if (m_size > 0) {
        const qint64 room = m_setup.freeBytes(QFileInfo(m_setup.filePath).absolutePath());
        if (room >= 0 && room < m_size) {
            fail(DownloadFailureKind::noRoom,
                 QStringLiteral("%1 bytes announced, room for %2").arg(m_size).arg(room));
            return false;
        }
    }

    bool halted = false;
    bool made = false;
    QString failure;
    QString madeAs;
    {
        QMutexLocker lock(&m_fileLock);
        // Halted while the answer was on its way: the file is not made.
        halted = m_halted;
        made = !halted && makeFile(failure);
        madeAs = m_madePath;
    }
    if (halted) {
        fail(DownloadFailureKind::none, QStringLiteral("stopped"));
        return false;
    }
    if (!made) {
        fail(writeFailure(), failure);
        return false;
    }
    if (madeAs != m_setup.filePath)
        Q_EMIT fileMade(madeAs);
    m_bodyBegun = true;
    return true;
}

bool DownloadTransfer::makeFile(QString &failure)
{
    // The name was free when it was chosen, some time ago: whatever has
    // taken it since (a file, a folder, a link to anywhere) is not ours to
    // open, so the next free name is made instead.
    QString path = m_setup.filePath;
    for (int n = 1;; ++n) {
        auto file = std::make_unique<QFile>(path);
        if (m_setup.createFile(*file)) {
            m_file = std::move(file);
            m_madePath = path;
            return true;
        }
        if (!download_names::existsOnDisk(path) || n > kMaxNamesTried) {
            failure = QStringLiteral("cannot make %1: %2").arg(path, file->errorString());
            return false;
        }
        path = m_setup.nextName();
        if (path.isEmpty()) {
            failure = QStringLiteral("no free name for %1").arg(m_setup.filePath);
            return false;
        }
    }
}

DownloadFailureKind DownloadTransfer::writeFailure() const
{
    const qint64 room = m_setup.freeBytes(QFileInfo(m_setup.filePath).absolutePath());
    return room >= 0 && room < kNearlyFullBytes ? DownloadFailureKind::noRoom
                                                : DownloadFailureKind::unwritable;
}

bool DownloadTransfer::drain()
{
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_chunk.data(), m_chunk.size());
        if (n <= 0)
            break;
        bool halted = false;
        QString failure;
        {
            QMutexLocker lock(&m_fileLock);
            halted = m_halted || !m_file;
            if (!halted && m_file->write(m_chunk.constData(), n) != n)
                failure = QStringLiteral("cannot write the file: ") + m_file->errorString();
        }
        if (halted) {
            fail(DownloadFailureKind::none, QStringLiteral("stopped"));
            return false;
        }
        if (!failure.isEmpty()) {
            fail(writeFailure(), failure);
            return false;
        }
        m_received += n;
    }
    m_written.store(m_received);
    if (!m_progressSignalled.exchange(true))
        Q_EMIT progressed();
    return true;
}

void DownloadTransfer::onFinished()
{
    if (m_ended)
        return;
    if (m_stalled) {
        fail(DownloadFailureKind::stalled,
             QStringLiteral("no data for %1 ms").arg(m_setup.stallTimeout.count()));
        return;
    }
    const QNetworkReply::NetworkError error = m_reply->error();
    if (error != QNetworkReply::NoError) {
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const int code = status.toInt();
        if (isRedirectFailure(error))
            fail(DownloadFailureKind::badAddress, m_reply->errorString());
        else if (status.isValid() && (code < 200 || code > 299))
            end(false, {DownloadFailureKind::serverRefused, code}, m_reply->errorString());
        else if (!status.isValid() && isUnreachable(error))
            fail(DownloadFailureKind::unreachable, m_reply->errorString());
        else
            fail(DownloadFailureKind::connectionLost, m_reply->errorString());
        return;
    }
    if (!beginBody() || !drain())
        return;
    // Qt may end a reply without an error when the connection drops early:
    // a body shorter than announced is a failed transfer, not a file.
    if (m_size >= 1 && m_received != m_size) {
        fail(DownloadFailureKind::connectionLost,
             QStringLiteral("body ended after %1 of %2 bytes").arg(m_received).arg(m_size));
        return;
    }
    end(true, {}, {});
}

void DownloadTransfer::end(bool completed, DownloadFailure failure, const QString &why)
{
    if (m_ended)
        return;
    m_ended = true;
    // Nothing the reply still says matters now; it goes with this object.
    if (m_reply)
        QObject::disconnect(m_reply, nullptr, this, nullptr);
    if (m_stall)
        m_stall->stop();
    QString reason = why;
    std::unique_ptr<QFile> file;
    {
        // Taken out, so a halt() made while the disk catches up returns at
        // once; no write comes after this.
        QMutexLocker lock(&m_fileLock);
        file = std::move(m_file);
    }
    if (file) {
        // The whole file is on the disk before anyone hears it is done: a
        // power cut must not leave a short file that reads as complete.
        if (completed && (!file->flush() || !m_setup.syncFile(*file))) {
            completed = false;
            failure = {writeFailure(), 0};
            reason = QStringLiteral("cannot put the file on the disk: ") + file->errorString();
        }
        file->close();
    }
    Q_EMIT ended(completed, failure, reason, m_received);
}

} // namespace kivelo
