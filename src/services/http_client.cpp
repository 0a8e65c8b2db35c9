#include "services/http_client.h"

#include "common/delete_later.h"
#include "common/errors.h"
#include "services/net_log.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace kivelo {

Q_LOGGING_CATEGORY(lcNet, "kivelo.net", QtCriticalMsg)

namespace {

std::atomic<qint64> stallTimeoutMs{kDefaultStallTimeout.count()};
std::atomic<qint64> requestDeadlineMs{kDefaultRequestDeadline.count()};
std::atomic<qint64> catalogueDeadlineMs{kCatalogueRequestDeadline.count()};

/// One manager per thread, made on first use. On the application's thread it
/// is a child of the application object; on any other thread it goes when the
/// thread finishes.
QNetworkAccessManager &threadManager()
{
    thread_local QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        auto *made = new QNetworkAccessManager;
        QThread *thread = QThread::currentThread();
        QCoreApplication *app = QCoreApplication::instance();
        if (app && app->thread() == thread)
            made->setParent(app);
        else
            QObject::connect(thread, &QThread::finished, made, &QObject::deleteLater,
                             Qt::DirectConnection);
        manager = made;
    }
    return *manager;
}

using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

/// The reply errors Qt derives from an HTTP status alone: the answer arrived
/// whole, it just is not a success.
bool isStatusError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::NoError:
    case QNetworkReply::ProtocolInvalidOperationError:     // 400, 418
    case QNetworkReply::AuthenticationRequiredError:       // 401
    case QNetworkReply::ContentAccessDenied:               // 403
    case QNetworkReply::ContentNotFoundError:              // 404
    case QNetworkReply::ContentOperationNotPermittedError: // 405
    case QNetworkReply::ProxyAuthenticationRequiredError:  // 407
    case QNetworkReply::ContentConflictError:              // 409
    case QNetworkReply::ContentGoneError:                  // 410
    case QNetworkReply::UnknownContentError:               // other 4xx
    case QNetworkReply::InternalServerError:               // 500
    case QNetworkReply::OperationNotImplementedError:      // 501
    case QNetworkReply::ServiceUnavailableError:           // 503
    case QNetworkReply::UnknownServerError:                // other 5xx
        return true;
    default:
        return false;
    }
}

/// Qt's error texts sometimes quote the address; the query (which may hold an
/// API key) is left out of anything that reaches a message or a log.
QString withoutQuery(QString text, const QUrl &url)
{
    const QUrl::FormattingOptions bare = QUrl::RemoveQuery | QUrl::RemoveUserInfo;
    for (const QString &full :
         {url.toString(), url.toDisplayString(), url.toString(QUrl::FullyEncoded)}) {
        if (!full.isEmpty())
            text.replace(full, url.toString(bare));
    }
    return text;
}

void checkScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https"))
        throw NetworkError(QStringLiteral("Not an HTTP address: ") +
                           url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo));
}

/// "32 MiB", "1 GiB": a limit as people read it.
QString sizeText(qint64 bytes)
{
    if (bytes >= (qint64(1) << 30) && bytes % (qint64(1) << 30) == 0)
        return QStringLiteral("%1 GiB").arg(bytes >> 30);
    if (bytes >= (qint64(1) << 20) && bytes % (qint64(1) << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    return QStringLiteral("%1 bytes").arg(bytes);
}

/// "30 seconds", "5 minutes", "250 ms": a time limit as people read it.
QString durationText(std::chrono::milliseconds duration)
{
    const qint64 ms = duration.count();
    if (ms == 60000)
        return QStringLiteral("1 minute");
    if (ms > 60000 && ms % 60000 == 0)
        return QStringLiteral("%1 minutes").arg(ms / 60000);
    if (ms % 1000 == 0)
        return QStringLiteral("%1 seconds").arg(ms / 1000);
    return QStringLiteral("%1 ms").arg(ms);
}

/// The most of an answer Qt reads ahead of us.
constexpr qint64 kReadBufferBytes = qint64(4) << 20;

/// What the reply's signal handlers collect while the transfer runs. Shared
/// with them, so a late signal never reaches a finished coroutine's frame.
struct Transfer
{
    QByteArray body;
    qint64 received = 0;   // collected or handed over
    BodyReceiver receiver; // when set, the body is handed over, not collected
    bool begun = false;
    qint64 limit = 0;
    std::chrono::milliseconds stallTimeout{0};
    std::chrono::milliseconds deadline{0};
    bool stalled = false;
    bool pastDeadline = false;
    bool tooLarge = false;
};

/// Moves what has arrived of the body to its collector or its receiver.
void take(QNetworkReply *reply, Transfer &transfer)
{
    QByteArray piece = reply->readAll();
    transfer.received += piece.size();
    if (!transfer.receiver.piece) {
        transfer.body.append(piece);
        return;
    }
    if (!transfer.begun) {
        transfer.begun = true;
        if (transfer.receiver.begin)
            transfer.receiver.begin(
                reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->rawHeader("Content-Type"));
    }
    if (!piece.isEmpty())
        transfer.receiver.piece(std::move(piece));
}

/// Reads the body as it arrives, so that the limit is enforced on what has
/// actually come (a compressed body is counted unpacked), and gives the
/// request up when nothing moves for the stall limit or when the whole of it
/// takes longer than its deadline.
void watch(QNetworkReply *reply, const std::shared_ptr<Transfer> &transfer)
{
    // Qt's network thread otherwise reads on for as long as the server sends
    // faster than this thread takes the pieces, and holds back readyRead and
    // downloadProgress until it falls behind: a fast server then filled
    // memory far past the size limit while the stall limit, seeing nothing
    // move, ended a flowing transfer (seen with a local server sending an
    // endless body to a loaded machine: 250 MB read, no signal for 10 s).
    // A bounded buffer makes that thread wait for this one. Set before the
    // request starts, which Qt does on the next turn of the event loop.
    reply->setReadBufferSize(kReadBufferBytes);
    // Unlike the stall limit, never restarted: a byte now and then does not
    // keep a request alive past its deadline.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    deadline->setInterval(transfer->deadline);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, transfer] {
        transfer->pastDeadline = true;
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);

    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(transfer->stallTimeout);
    QObject::connect(stall, &QTimer::timeout, reply, [reply, transfer] {
        transfer->stalled = true;
        reply->abort();
    });
    const auto moved = [stall] { stall->start(); };
    QObject::connect(reply, &QNetworkReply::downloadProgress, stall, moved);
    QObject::connect(reply, &QNetworkReply::uploadProgress, stall, moved);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, stall, moved);
    QObject::connect(reply, &QNetworkReply::finished, stall, &QTimer::stop);

    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer] {
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!announced.isValid())
            return;
        if (announced.toLongLong() > transfer->limit) {
            transfer->tooLarge = true;
            reply->abort();
        } else if (!transfer->receiver.piece &&
                   announced.toLongLong() > transfer->body.capacity()) {
            transfer->body.reserve(announced.toLongLong());
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer] {
        if (transfer->tooLarge)
            return;
        if (reply->bytesAvailable() > transfer->limit - transfer->received) {
            transfer->tooLarge = true;
            reply->abort();
            return;
        }
        take(reply, *transfer);
    });
    stall->start();
    deadline->start();
}

QCoro::Task<HttpResponse> finish(ReplyPtr reply, QUrl url, qint64 maxAnswerBytes,
                                 std::chrono::milliseconds deadline, BodyReceiver receiver = {})
{
    auto transfer = std::make_shared<Transfer>();
    transfer->receiver = std::move(receiver);
    transfer->limit = maxAnswerBytes;
    transfer->stallTimeout = std::chrono::milliseconds(stallTimeoutMs.load());
    transfer->deadline = deadline;
    watch(reply.get(), transfer);
    co_await qCoro(reply.get()).waitForFinished();

    // Whatever arrived with the last signal (nothing is left to read from an
    // aborted reply).
    if (!transfer->tooLarge && reply->isOpen()) {
        if (reply->bytesAvailable() > transfer->limit - transfer->received)
            transfer->tooLarge = true;
        else if (reply->bytesAvailable() > 0 || !transfer->begun)
            take(reply.get(), *transfer);
    }
    if (transfer->tooLarge) {
        qCDebug(lcNet) << "answer over the limit:" << url.toString(QUrl::RemoveQuery);
        throw FormatError(QStringLiteral("The answer is larger than the limit of %1")
                              .arg(sizeText(transfer->limit)));
    }
    if (transfer->stalled) {
        qCDebug(lcNet) << "request stalled:" << url.toString(QUrl::RemoveQuery);
        throw NetworkError(QStringLiteral("No answer from the server for %1")
                               .arg(durationText(transfer->stallTimeout)));
    }
    if (transfer->pastDeadline) {
        qCDebug(lcNet) << "request past its deadline:" << url.toString(QUrl::RemoveQuery)
                       << transfer->received << "bytes so far";
        throw NetworkError(QStringLiteral("No whole answer from the server within %1")
                               .arg(durationText(transfer->deadline)));
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    if (!status.isValid() || !isStatusError(error)) {
        const QString message = withoutQuery(reply->errorString(), url);
        qCDebug(lcNet) << "request failed:" << url.toString(QUrl::RemoveQuery) << error << message;
        throw NetworkError(message.isEmpty() ? QStringLiteral("Network error") : message);
    }

    HttpResponse response;
    response.status = status.toInt();
    response.contentType = reply->rawHeader("Content-Type");
    response.body = std::move(transfer->body);

    // Qt sometimes finishes a reply as complete when the connection drops
    // while the body is being read. A body shorter than its announced length
    // is a failure, not an answer. (When Qt unpacks a compressed body it
    // drops the Content-Length header, so only unaltered bodies are checked.
    // A chunked body has no announced length and cannot be checked here; a
    // cut-off JSON document still fails to parse.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int code = response.status;
    const bool mayHaveBody = code >= 200 && code != 204 && code != 304;
    if (mayHaveBody && announced.isValid() && announced.toLongLong() != transfer->received) {
        qCDebug(lcNet) << "short body:" << url.toString(QUrl::RemoveQuery) << transfer->received
                       << "of" << announced.toLongLong() << "bytes";
        throw NetworkError(QStringLiteral("Connection closed before the whole answer arrived"));
    }
    qCDebug(lcNet) << "answer" << response.status << url.toString(QUrl::RemoveQuery)
                   << transfer->received << "bytes";
    co_return response;
}

} // namespace

std::chrono::milliseconds setHttpStallTimeout(std::chrono::milliseconds timeout)
{
    return std::chrono::milliseconds(stallTimeoutMs.exchange(timeout.count()));
}

std::chrono::milliseconds httpStallTimeout()
{
    return std::chrono::milliseconds(stallTimeoutMs.load());
}

std::chrono::milliseconds setHttpRequestDeadline(std::chrono::milliseconds deadline)
{
    return std::chrono::milliseconds(requestDeadlineMs.exchange(deadline.count()));
}

std::chrono::milliseconds httpRequestDeadline()
{
    return std::chrono::milliseconds(requestDeadlineMs.load());
}

std::chrono::milliseconds setHttpCatalogueDeadline(std::chrono::milliseconds deadline)
{
    return std::chrono::milliseconds(catalogueDeadlineMs.exchange(deadline.count()));
}

std::chrono::milliseconds httpCatalogueDeadline()
{
    return std::chrono::milliseconds(catalogueDeadlineMs.load());
}

void closePooledHttpConnections()
{
    threadManager().clearConnectionCache();
}

QCoro::Task<HttpResponse> httpGet(QUrl url, qint64 maxAnswerBytes,
                                  std::chrono::milliseconds deadline)
{
    // Without a receiver's piece handler the body is collected into the answer.
    return httpGetInto(std::move(url), {}, maxAnswerBytes, deadline);
}

QCoro::Task<HttpResponse> httpGetInto(QUrl url, BodyReceiver receiver, qint64 maxAnswerBytes,
                                      std::chrono::milliseconds deadline)
{
    checkScheme(url);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    ReplyPtr reply(threadManager().get(request));
    HttpResponse response = co_await finish(std::move(reply), std::move(url), maxAnswerBytes,
                                            deadline, std::move(receiver));
    co_return response;
}

QCoro::Task<HttpResponse> httpPostJson(QUrl url, QByteArray jsonBody, qint64 maxAnswerBytes,
                                       std::chrono::milliseconds deadline)
{
    checkScheme(url);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    ReplyPtr reply(threadManager().post(request, jsonBody));
    HttpResponse response =
        co_await finish(std::move(reply), std::move(url), maxAnswerBytes, deadline);
    co_return response;
}

} // namespace kivelo
