#pragma once

#include <QByteArray>
#include <QUrl>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// A whole HTTP answer. Any status, 404 and 500 included, is an answer.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QByteArray contentType; // the Content-Type header as sent, empty when absent
};

/// GET without request headers of the program's own. Redirects are followed
/// unless they lead to a less safe scheme (https to http). There is no time
/// limit.
///
/// Throws NetworkError when no whole answer arrives: connection refused, host
/// not found, connection dropped before the body reached its Content-Length,
/// a refused redirect, a scheme that is not HTTP. (A chunked body cut off
/// between chunks is not always noticed by Qt; JSON readers catch the
/// incomplete document.)
///
/// Connections are pooled per thread by QNetworkAccessManager and may be
/// reused by the next request to the same host.
QCoro::Task<HttpResponse> httpGet(QUrl url);

/// POST of a JSON body with exactly one header of the program's own,
/// "Content-Type: application/json". Redirects are not followed (the body and
/// its credentials are never re-sent elsewhere); a redirect status is the
/// answer. Throws NetworkError like httpGet.
QCoro::Task<HttpResponse> httpPostJson(QUrl url, QByteArray jsonBody);

} // namespace kivelo
