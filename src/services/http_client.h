#pragma once

#include <QByteArray>
#include <QUrl>
#include <chrono>
#include <functional>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// A whole HTTP answer. Any status, 404 and 500 included, is an answer.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QByteArray contentType; // the Content-Type header as sent, empty when absent
};

/// What one answer may weigh. Small services get the default; the catalogue
/// document, which grows with the catalogue, gets a generous limit of its own.
inline constexpr qint64 kDefaultMaxAnswerBytes = qint64(32) << 20;  // 32 MiB
inline constexpr qint64 kCatalogueMaxAnswerBytes = qint64(1) << 30; // 1 GiB

/// How long a request may go without a single byte arriving (or leaving)
/// before it is given up. A server that accepts and then stalls would
/// otherwise keep its caller waiting for ever.
inline constexpr std::chrono::milliseconds kDefaultStallTimeout{30000};

/// How long a whole request may take, from the moment it is sent to the last
/// byte of its answer. The stall limit alone restarts on every byte, so a
/// server that trickles a byte now and then would keep its caller waiting
/// for ever. A small answer of a service gets the default; the catalogue
/// document, which can be large on a slow line, gets minutes. (Downloads of
/// video files keep the stall limit only: a big file legitimately takes
/// long.)
inline constexpr std::chrono::milliseconds kDefaultRequestDeadline{60000};    // 1 minute
inline constexpr std::chrono::milliseconds kCatalogueRequestDeadline{300000}; // 5 minutes

/// The stall limit of requests started from now on; returns the one it
/// replaces. Tests shorten it; the program keeps the default.
std::chrono::milliseconds setHttpStallTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds httpStallTimeout();

/// The deadlines of requests started from now on, for the services' requests
/// and for the catalogue document; each setter returns the one it replaces.
/// Tests shorten them; the program keeps the defaults.
std::chrono::milliseconds setHttpRequestDeadline(std::chrono::milliseconds deadline);
std::chrono::milliseconds httpRequestDeadline();
std::chrono::milliseconds setHttpCatalogueDeadline(std::chrono::milliseconds deadline);
std::chrono::milliseconds httpCatalogueDeadline();

/// Closes the connections this thread's requests keep open for reuse, so the
/// next request connects afresh (to a server that was restarted, for one).
/// Qt ends its network thread for this, and any request of this thread still
/// under way goes with it: call it only when none is.
void closePooledHttpConnections();

/// GET without request headers of the program's own. Redirects are followed
/// unless they lead to a less safe scheme (https to http).
///
/// Throws NetworkError when no whole answer arrives: connection refused, host
/// not found, connection dropped before the body reached its Content-Length,
/// no byte for the stall limit, the answer not complete by `deadline` (counted
/// from the call, redirects included), a refused redirect, a scheme that is
/// not HTTP.
/// (A chunked body cut off between chunks is not always noticed by Qt; JSON
/// readers catch the incomplete document.) Throws FormatError as soon as the
/// body announces or reaches more than `maxAnswerBytes`; the transfer is
/// aborted there, so an endless answer never fills the memory.
///
/// Connections are pooled per thread by QNetworkAccessManager and may be
/// reused by the next request to the same host.
QCoro::Task<HttpResponse> httpGet(QUrl url, qint64 maxAnswerBytes = kDefaultMaxAnswerBytes,
                                  std::chrono::milliseconds deadline = httpRequestDeadline());

/// Takes an answer's body piece by piece as it arrives, instead of having it
/// collected: `begin` once, with the status and the Content-Type header,
/// before the first piece; then `piece` for each piece in order. Both run on
/// the thread that made the request.
struct BodyReceiver
{
    std::function<void(int status, const QByteArray &contentType)> begin;
    std::function<void(QByteArray piece)> piece;
};

/// httpGet with the body handed to `receiver` as it arrives: the answer it
/// returns has an empty body. The limits, the checks and the errors are
/// httpGet's; when it throws, the pieces handed over so far are not an answer.
QCoro::Task<HttpResponse> httpGetInto(QUrl url, BodyReceiver receiver, qint64 maxAnswerBytes,
                                      std::chrono::milliseconds deadline);

/// POST of a JSON body with exactly one header of the program's own,
/// "Content-Type: application/json". Redirects are not followed (the body and
/// its credentials are never re-sent elsewhere); a redirect status is the
/// answer. Throws like httpGet.
QCoro::Task<HttpResponse> httpPostJson(QUrl url, QByteArray jsonBody,
                                       qint64 maxAnswerBytes = kDefaultMaxAnswerBytes,
                                       std::chrono::milliseconds deadline = httpRequestDeadline());

} // namespace kivelo
