/*
 * Tests the HTTP helpers httpGet and httpPostJson, plus one download through DownloadService,
 * against local servers. A CannedServer records each request, a RawServer sends fixed bytes, a
 * LoopbackListener accepts connections and never answers, and a TrickleServer sends a body a byte
 * at a time. Each request is a coroutine task that waitTask drives to its end, so the tests read
 * like blocking code. Any status comes back as an HttpResponse. Transport faults, time limits and
 * oversize bodies come back as thrown errors whose messages the tests check. HttpTimeLimits
 * objects set the stall and deadline limits for as long as they are in scope.
 */
#include "canned_server.h"
#include "common/errors.h"
#include "raw_server.h"
#include "services/download_service.h"
#include "services/http_client.h"
#include "support/http_time_limits.h"
#include "support/loopback_listener.h"
#include "support/qt_printers.h"
#include "support/recording_notifications.h"
#include "support/trickle_server.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <qcoro/qcorotask.h>
#include <set>

using namespace kivelo;
using kivelo::test::CannedAnswer;
using kivelo::test::CannedServer;
using kivelo::test::closedPort;
using kivelo::test::HttpTimeLimits;
using kivelo::test::RawServer;
using kivelo::test::TrickleServer;
using kivelo::test::waitTask;
using namespace std::chrono_literals;

namespace {

// Runs the GET task to its end and returns its answer; whatever the task throws reaches the
// caller, which the failure tests catch.
HttpResponse get(const QString &url)
{
    return kivelo::test::waitTask(httpGet(QUrl(url)));
}

// Same as get, with the body sent as a JSON POST.
HttpResponse post(const QString &url, const QByteArray &body)
{
    return kivelo::test::waitTask(httpPostJson(QUrl(url), body));
}

/// Headers a request may carry that the network stack adds by itself (and the
/// pseudo headers the test server records).
bool isStandardHeader(const std::string &name)
{
    // The set holds only lower-case names, so the name is lowered before lookup; "Content-Length"
    // becomes "content-length" and counts as standard.
    static const std::set<std::string> standard{
        "host",           "connection",  "accept-encoding", "accept-language", "user-agent",
        "content-length", "remote_addr", "remote_port",     "local_addr",      "local_port"};
    std::string lower;
    // Casting through unsigned char keeps std::tolower defined for bytes above 127.
    for (const char c : name)
        lower.push_back(char(std::tolower(static_cast<unsigned char>(c))));
    return standard.count(lower) > 0;
}

} // namespace

// Every status, including 4xx, 5xx and the unusual 599, must come back as an answer rather than an
// error, with body and content type intact.
TEST(HttpClient, AnyStatusIsAnAnswerWithItsBody)
{
    CannedServer server;
    for (const int status :
         {200, 201, 204, 400, 401, 403, 404, 405, 409, 410, 418, 429, 500, 501, 502, 503, 599}) {
        SCOPED_TRACE(status);
        // A 204 answer carries no body, so the expected body is empty for it alone; status 404,
        // for example, expects "answer 404".
        const std::string body = status == 204 ? "" : "answer " + std::to_string(status);
        server.answer({status, body, "text/plain; charset=utf-8"});
        const HttpResponse response = get(server.url(QStringLiteral("/any")));
        EXPECT_EQ(response.status, status);
        EXPECT_EQ(response.body.toStdString(), body);
        EXPECT_EQ(response.contentType, "text/plain; charset=utf-8");
    }
}

TEST(HttpClient, MissingContentTypeIsEmpty)
{
    // The raw answer has no Content-Type line at all, so the client must report an empty type
    // rather than make one up.
    const RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}");
    const HttpResponse response = get(server.url(QStringLiteral("/x")));
    EXPECT_EQ(response.body, "{}");
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.contentType.isEmpty());
}

// The query must reach the server unchanged in the target, and any header outside the standard set
// fails the test.
TEST(HttpClient, GetSendsNoHeadersOfItsOwn)
{
    CannedServer server;
    server.answer({200, "{}"});
    get(server.url(QStringLiteral("/plain?q=1")));
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "/plain?q=1");
    for (const auto &[name, value] : seen[0].headers) {
        EXPECT_TRUE(isStandardHeader(name)) << name << ": " << value;
    }
}

// The JSON content type must appear exactly once; a second copy would make count return 2.
TEST(HttpClient, PostSendsTheBodyWithOneJsonContentType)
{
    CannedServer server;
    server.answer({200, R"({"success":true})"});
    const QByteArray body = R"({"identity":"ana","password":"p"})";
    const HttpResponse response = post(server.url(QStringLiteral("/login.php")), body);
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, R"({"success":true})");

    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, body.toStdString());
    EXPECT_EQ(seen[0].headers.count("Content-Type"), 1u);
    EXPECT_EQ(seen[0].headers.find("Content-Type")->second, "application/json");
    for (const auto &[name, value] : seen[0].headers) {
        if (name != "Content-Type") {
            EXPECT_TRUE(isStandardHeader(name)) << name << ": " << value;
        }
    }
}

TEST(HttpClient, GetFollowsRedirects)
{
    // Only /moved is routed by hand, to answer with a 302 to /final; the client must request
    // /final itself and return its answer.
    CannedServer server([](httplib::Server &s) {
        s.Get("/moved", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/final", 302);
        });
    });
    server.answer("/final", {200, "arrived"});
    const HttpResponse response = get(server.url(QStringLiteral("/moved")));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(response.body, "arrived");
}

TEST(HttpClient, PostDoesNotFollowRedirects)
{
    // Re-sending credentials to wherever a redirect points is not done.
    CannedServer server([](httplib::Server &s) {
        // A 307 would keep the method and body on the way to /final, so the test expects the 307
        // itself back.
        s.Post("/moved", [](const httplib::Request &, httplib::Response &res) {
            res.set_redirect("/final", 307);
        });
    });
    server.answer("/final", {200, "arrived"});
    const HttpResponse response = post(server.url(QStringLiteral("/moved")), "{}");
    EXPECT_EQ(response.status, 307);
    EXPECT_EQ(server.seen().size(), 0u); // the redirect route is not recorded; /final never asked
}

TEST(HttpClient, NetworkFailuresThrowWithAMessage)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // The head announces 400 bytes, but only a few are sent before the connection ends.
    const RawServer cutShort(head + "Content-Length: 400\r\n\r\n{\"data\": [{\"moviename\"");
    const RawServer noAnswer("");
    const RawServer notHttp("SSH-2.0-OpenSSH_9.2\r\n");
    // The URL uses the port closedPort gives, which this test treats as refusing connections.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/x").arg(closedPort());
    const struct
    {
        const char *what;
        QString url;
    } cases[] = {
        {"connection refused", refused},
        {"body cut off before its length", cutShort.url(QStringLiteral("/cut"))},
        {"connection closed without an answer", noAnswer.url(QStringLiteral("/x"))},
        {"not an HTTP answer", notHttp.url(QStringLiteral("/x"))},
        {"host not found", QStringLiteral("http://kivelo-host.invalid/x")},
        {"not an HTTP address", QStringLiteral("ftp://127.0.0.1/x")},
        {"not an address at all", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            get(c.url);
            ADD_FAILURE() << "no error";
        } catch (const NetworkError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
    // POST shares the error path; only the refused case is checked for it.
    try {
        post(refused, "{}");
        ADD_FAILURE() << "no error";
    } catch (const NetworkError &e) {
        EXPECT_FALSE(e.message().isEmpty());
    }
}

TEST(HttpClient, BodyCutOffIsAnErrorEveryTime)
{
    // Whether the drop is seen while reading or after it is a matter of
    // timing inside Qt; either way the short body must not pass as an answer.
    const RawServer cutShort("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Content-Length: 100\r\n\r\n{\"data\": []}");
    // Thirty rounds give both timings of the drop a chance to occur.
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(get(cutShort.url(QStringLiteral("/cut"))), NetworkError);
    }
}

TEST(HttpClient, ErrorMessagesLeaveOutTheQuery)
{
    // The query carries a value that must not show up in the error message.
    const QString url = QStringLiteral("http://127.0.0.1:%1/x?api_key=secret").arg(closedPort());
    try {
        get(url);
        ADD_FAILURE() << "no error";
    } catch (const NetworkError &e) {
        EXPECT_FALSE(e.message().contains(QStringLiteral("secret"))) << e.message().toStdString();
    }
}

TEST(HttpClient, LargeBodyArrivesWhole)
{
    // Eight MiB of 'x' with a marker at each 4096-byte boundary, cycling a to z: offset 0 holds
    // 'a', 4096 holds 'b', and 26 × 4096 holds 'a' again. A lost, repeated or reordered block
    // therefore changes the content.
    std::string big(8 * 1024 * 1024, 'x');
    for (size_t i = 0; i < big.size(); i += 4096)
        big[i] = char('a' + (i / 4096) % 26);
    CannedServer server;
    server.answer({200, big, "application/octet-stream"});
    const HttpResponse response = get(server.url(QStringLiteral("/big")));
    EXPECT_EQ(response.body.size(), qsizetype(big.size()));
    EXPECT_TRUE(response.body.toStdString() == big);
}

TEST(HttpClient, AnswersOverTheLimitAreRefusedAsTheyArrive)
{
    // 1 << 20 is 1048576 bytes, the "1 MiB" the error message must name.
    constexpr qint64 limit = qint64(1) << 20;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // Announced too long: refused before the body is read.
    const RawServer announced(head + "Content-Length: 2097152\r\n\r\n" +
                              std::string(std::size_t(2) << 20, 'x'));
    // Chunked and endless: refused once a byte more than the limit came.
    std::string chunk(64 * 1024, 'y');
    // The chunk size line is in hex: 65536 bytes gives "10000\r\n".
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
    // The head goes first; the second part is the framed chunk (size line, data, CRLF) the endless
    // server sends after it.
    const RawServer endless(head + "Transfer-Encoding: chunked\r\n\r\n", size + chunk + "\r\n");
    // Each answer is refused in well under a second. Once (in hundreds of
    // runs) this test went past the test runner's limit instead: short time
    // limits end such a request with a message that says how it went.
    const HttpTimeLimits limits(std::chrono::seconds(10), std::chrono::seconds(20),
                                std::chrono::seconds(20));
    // Each server must fail with FormatError naming the limit; any other Error, such as a timeout,
    // means the size check never fired.
    for (const RawServer *server : {&announced, &endless}) {
        try {
            // The second argument of httpGet is the largest body in bytes that it accepts.
            waitTask(httpGet(QUrl(server->url(QStringLiteral("/big"))), limit));
            ADD_FAILURE() << "no error";
        } catch (const FormatError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("1 MiB"))) << e.message().toStdString();
        } catch (const Error &e) {
            ADD_FAILURE() << "not refused for its size: " << e.message().toStdString();
        }
    }
}

TEST(HttpClient, AnswerOfExactlyTheLimitArrives)
{
    CannedServer server;
    server.answer({200, std::string(4096, 'z'), "text/plain"});
    // A body of exactly 4096 bytes under a limit of 4096 must arrive, so the limit counts as
    // inclusive.
    const HttpResponse response = waitTask(httpGet(QUrl(server.url(QStringLiteral("/x"))), 4096));
    EXPECT_EQ(response.body.size(), 4096);
}

TEST(HttpClient, StalledServerEndsWithANetworkError)
{
    // Accepts connections (the kernel does, for the backlog) and never answers.
    const kivelo::test::LoopbackListener silent("silent server");
    const QString url = silent.url(QStringLiteral("/x"));
    // A 300 ms stall limit keeps the test short; the message must say that no answer came.
    const HttpTimeLimits limits(std::chrono::milliseconds(300));
    // std::function lets GET and POST share one loop over the same silent server.
    const struct
    {
        const char *what;
        std::function<void()> request;
    } cases[] = {
        {"GET", [&] { get(url); }},
        {"POST", [&] { post(url, "{}"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.request();
            ADD_FAILURE() << "no error";
        } catch (const NetworkError &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("No answer")))
                << e.message().toStdString();
        }
    }
}

namespace {

/// Downloads `url` with a service of its own; the bytes of the finished
/// file, or nothing when the task failed.
std::optional<QByteArray> download(const QString &url)
{
    // Each call gets its own temporary support and downloads folders, removed when dir goes out of
    // scope.
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    // Download notices go nowhere (until after the transfer's objects are gone).
    const kivelo::test::ScopedRecordingNotifications notices;
    std::optional<QByteArray> result;
    {
        DownloadServiceOptions options;
        options.supportFolder = dir.filePath(QStringLiteral("support"));
        options.downloadsFolder = dir.filePath(QStringLiteral("Downloads"));
        DownloadService service(options);
        waitTask(service.init());
        const std::optional<QString> id =
            waitTask(service.enqueueMovieUrl(QStringLiteral("Trickle"), url, QString()));
        EXPECT_TRUE(id.has_value());
        // Looks the task up afresh on each call so that status changes show; an id that is absent
        // gives a default DownloadTaskInfo.
        const auto task = [&] {
            for (const DownloadTaskInfo &t : service.tasks()) {
                if (id && t.id == *id)
                    return t;
            }
            return DownloadTaskInfo();
        };
        // A final status alone is not enough; the service must also have stopped running the task
        // before its file is read.
        const auto ended = [&] {
            const DownloadStatus status = task().status;
            return (status == DownloadStatus::completed || status == DownloadStatus::failed) &&
                   !service.isRunning(*id);
        };
        // qWaitFor keeps the event loop turning and polls ended for up to 20 s, so the download
        // can make progress meanwhile.
        EXPECT_TRUE(id && QTest::qWaitFor(ended, 20000)) << "the download never ended";
        if (id && task().status == DownloadStatus::completed) {
            QFile file(task().filePath);
            // A completed file that cannot be opened gives an empty array, not nothing, so the
            // caller sees a wrong body rather than a failed task.
            result = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
    }
    // The transfer's network objects go now, not with a later test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}

} // namespace

// A server that sends a byte now and then never stalls; the deadline ends the
// request anyway, long before the body would be complete. A silent server
// still ends at the stall limit, and a download keeps the stall limit only.
TEST(HttpClient, DeadlineEndsATricklingAnswerAndStallStillEndsASilentOne)
{
    // Download goes through DownloadService, whose transfers keep only the stall limit.
    enum class Kind { Get, Post, Download };
    const struct
    {
        const char *what;
        Kind kind;
        std::size_t bodyBytes;
        std::chrono::milliseconds interval; // between two bytes of the body
        std::chrono::milliseconds stall;
        std::chrono::milliseconds deadline; // of requests and of the catalogue
        const char *error;                  // a part of the message; none: it arrives
    } cases[] = {
        {"GET trickling past its deadline", Kind::Get, 2000, 20ms, 3000ms, 400ms,
         "No whole answer from the server within 400 ms"},
        {"POST trickling past its deadline", Kind::Post, 2000, 20ms, 3000ms, 400ms,
         "No whole answer from the server within 400 ms"},
        {"GET silent after the head, far inside its deadline", Kind::Get, 10, 600000ms, 300ms,
         60000ms, "No answer from the server for 300 ms"},
        {"GET trickling to its end inside its deadline", Kind::Get, 20, 20ms, 3000ms, 20000ms,
         nullptr},
        {"download trickling past the deadline of requests", Kind::Download, 40, 25ms, 3000ms,
         200ms, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string body(c.bodyBytes, 'b');
        const TrickleServer server(body, c.interval);
        // The deadline is passed for both of the last two limits, which the case comment calls
        // those of requests and of the catalogue.
        const HttpTimeLimits limits(c.stall, c.deadline, c.deadline);
        // First case: 2000 bytes at 20 ms each would take 40 s, but the 400 ms deadline must end
        // it. Download case: 40 bytes at 25 ms takes about 1000 ms, past its 200 ms deadline, yet
        // it must complete.
        const QString url = server.url(QStringLiteral("/trickle.mp4"));

        QElapsedTimer clock;
        clock.start();
        std::optional<QByteArray> arrived;
        std::optional<QString> error;
        try {
            switch (c.kind) {
            case Kind::Get:
                arrived = get(url).body;
                break;
            case Kind::Post:
                arrived = post(url, "{}").body;
                break;
            case Kind::Download:
                arrived = download(url);
                break;
            }
        } catch (const NetworkError &e) {
            error = e.message();
        }
        // Measured around the whole request, so it includes connecting and throwing.
        const auto elapsed = std::chrono::milliseconds(clock.elapsed());

        if (!c.error) {
            EXPECT_FALSE(error) << error->toStdString();
            ASSERT_TRUE(arrived) << "no whole answer";
            EXPECT_EQ(arrived->toStdString(), body);
            // For a download, finishing after the deadline shows that the deadline did not apply
            // to it.
            if (c.kind == Kind::Download) {
                EXPECT_GT(elapsed, c.deadline) << "the download did not outlast the deadline";
            }
            continue;
        }
        ASSERT_TRUE(error) << "no error";
        EXPECT_TRUE(error->contains(QLatin1String(c.error))) << error->toStdString();
        // Ended long before the whole body would have come, and the
        // connection was let go.
        EXPECT_LT(elapsed, c.interval * std::int64_t(c.bodyBytes) / 2);
        // Fewer bytes sent than the body holds shows that the server was cut off, not drained.
        EXPECT_LT(server.bytesSent(), c.bodyBytes);
        // hungUp must reach 1: the one connection is closed by the client, not left open until the
        // server ends.
        EXPECT_TRUE(QTest::qWaitFor([&] { return server.hungUp() == 1; }, 5000))
            << "the connection stayed open";
    }
}
