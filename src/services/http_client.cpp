#include "services/http_client.h"

#include "services/errors.h"
#include "services/net_log.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <memory>
#include <qcoro/qcoronetworkreply.h>

namespace kivelo {

Q_LOGGING_CATEGORY(lcNet, "kivelo.net", QtCriticalMsg)

namespace {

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

struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};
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

QCoro::Task<HttpResponse> finish(ReplyPtr reply, QUrl url)
{
    co_await qCoro(reply.get()).waitForFinished();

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
    response.body = reply->readAll();

    // Qt sometimes finishes a reply as complete when the connection drops
    // while the body is being read. A body shorter than its announced length
    // is a failure, not an answer. (When Qt unpacks a compressed body it
    // drops the Content-Length header, so only unaltered bodies are checked.
    // A chunked body has no announced length and cannot be checked here; a
    // cut-off JSON document still fails to parse.)
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int code = response.status;
    const bool mayHaveBody = code >= 200 && code != 204 && code != 304;
    if (mayHaveBody && announced.isValid() && announced.toLongLong() != response.body.size()) {
        qCDebug(lcNet) << "short body:" << url.toString(QUrl::RemoveQuery) << response.body.size()
                       << "of" << announced.toLongLong() << "bytes";
        throw NetworkError(QStringLiteral("Connection closed before the whole answer arrived"));
    }
    qCDebug(lcNet) << "answer" << response.status << url.toString(QUrl::RemoveQuery)
                   << response.body.size() << "bytes";
    co_return response;
}

} // namespace

QCoro::Task<HttpResponse> httpGet(QUrl url)
{
    checkScheme(url);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    ReplyPtr reply(threadManager().get(request));
    co_return co_await finish(std::move(reply), std::move(url));
}

QCoro::Task<HttpResponse> httpPostJson(QUrl url, QByteArray jsonBody)
{
    checkScheme(url);
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", "application/json");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    ReplyPtr reply(threadManager().post(request, jsonBody));
    co_return co_await finish(std::move(reply), std::move(url));
}

} // namespace kivelo
