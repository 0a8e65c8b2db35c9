#include "services/download_transfer.h"

#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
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
}

DownloadTransfer::~DownloadTransfer()
{
    // Deleting the reply (the manager's child) stops its transfer. It is not
    // aborted first: an abort would cross an error Qt may already have on
    // its way for it (an HTTP error status).
    delete m_manager;
    QMutexLocker lock(&m_fileLock);
    if (m_file.isOpen())
        m_file.close();
}

void DownloadTransfer::halt()
{
    QMutexLocker lock(&m_fileLock);
    m_halted = true;
    if (m_file.isOpen())
        m_file.close();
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
        end(false, QStringLiteral("HTTP status %1").arg(status));
        return false;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    m_size = length.isValid() ? std::max<qint64>(length.toLongLong(), 0) : 0;
    Q_EMIT bodyBegun(m_size);

    QString failure;
    {
        QMutexLocker lock(&m_fileLock);
        // Halted while the answer was on its way: the file is not made.
        if (m_halted) {
            failure = QStringLiteral("stopped");
        } else {
            m_file.setFileName(m_setup.filePath);
            if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
                failure = QStringLiteral("cannot open the file: ") + m_file.errorString();
        }
    }
    if (!failure.isEmpty()) {
        end(false, failure);
        return false;
    }
    m_bodyBegun = true;
    return true;
}

bool DownloadTransfer::drain()
{
    while (m_reply->bytesAvailable() > 0) {
        const qint64 n = m_reply->read(m_chunk.data(), m_chunk.size());
        if (n <= 0)
            break;
        QString failure;
        {
            QMutexLocker lock(&m_fileLock);
            if (m_halted)
                failure = QStringLiteral("stopped");
            else if (m_file.write(m_chunk.constData(), n) != n)
                failure = QStringLiteral("cannot write the file: ") + m_file.errorString();
        }
        if (!failure.isEmpty()) {
            end(false, failure);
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
        end(false, QStringLiteral("no data for %1 ms").arg(m_setup.stallTimeout.count()));
        return;
    }
    if (m_reply->error() != QNetworkReply::NoError) {
        end(false, m_reply->errorString());
        return;
    }
    if (!beginBody() || !drain())
        return;
    // Qt may end a reply without an error when the connection drops early:
    // a body shorter than announced is a failed transfer, not a file.
    if (m_size >= 1 && m_received != m_size) {
        end(false, QStringLiteral("body ended after %1 of %2 bytes").arg(m_received).arg(m_size));
        return;
    }
    end(true, {});
}

void DownloadTransfer::end(bool completed, const QString &why)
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
    {
        // The file is whole and closed before anyone hears it is done.
        QMutexLocker lock(&m_fileLock);
        if (m_file.isOpen()) {
            if (completed && !m_file.flush()) {
                completed = false;
                reason = QStringLiteral("cannot write the file: ") + m_file.errorString();
            }
            m_file.close();
        }
    }
    Q_EMIT ended(completed, reason, m_received);
}

} // namespace kivelo
