/*
 * Tests ApiService against local servers. CannedServer answers fixed bodies per path and records
 * each request; LocalHttpServer runs httplib handlers; RawServer sends fixed bytes; TrickleServer
 * paces its body out. Each fetch is a coroutine task that waitTask drives to its end, and failures
 * surface as FormatError, NetworkError or another Error. The cases cover how catalogue documents
 * are parsed, status handling, reading while data arrives, concurrent reads, deadlines and
 * charsets, then TMDB and episode-database lists, path encoding of ids, and the artwork and stream
 * addresses.
 */
#include "canned_server.h"
#include "common/errors.h"
#include "raw_server.h"
#include "record_printers.h"
#include "services/api_service.h"
#include "services/request_url.h"
#include "support/http_time_limits.h"
#include "support/local_http_server.h"
#include "support/qt_printers.h"
#include "support/trickle_server.h"
#include "support/wait_task.h"

#include <QTcpServer>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <optional>

using namespace kivelo;
using kivelo::test::CannedAnswer;
using kivelo::test::CannedServer;
using kivelo::test::HttpTimeLimits;
using kivelo::test::RawServer;
using kivelo::test::TrickleServer;
using kivelo::test::waitTask;

namespace {

// Endpoints for the devserver append this key to every TMDB request, so expected TMDB targets end
// with api_key=kKey.
const std::string kKey = kDevserverTmdbKey;
// The path that Endpoints::forDevserver points the catalogue at; CannedServer answers are
// registered under it.
const std::string kCataloguePath = "/catalogue/data.json";

class ApiServiceTest : public ::testing::Test
{
protected:
    CannedServer server;
    // Members are initialised in declaration order, so the server exists and has its origin before
    // the service is built from it.
    ApiService api{Endpoints::forDevserver(server.origin())};

    // Keeps the order of the list, so tests comparing names also check the order of the movies.
    QStringList names(const QList<Movie> &movies)
    {
        QStringList result;
        for (const Movie &m : movies)
            result.append(m.name);
        return result;
    }
    /// Runs `fetch` and gives the message of the error it throws, or nothing.
    template <typename Fetch> std::optional<QString> errorOf(Fetch fetch)
    {
        // Only Error is caught; any other exception escapes and fails the test. A fetch that
        // succeeds gives std::nullopt.
        try {
            waitTask(fetch());
        } catch (const Error &e) {
            return e.message();
        }
        return std::nullopt;
    }
};

// Like names(), these helpers keep list order, so comparisons also check the sorting the service
// applies.
QList<int> seasonNumbers(const QList<TvSeason> &seasons)
{
    QList<int> numbers;
    for (const TvSeason &s : seasons)
        numbers.append(s.seasonNumber);
    return numbers;
}

QStringList seasonNames(const QList<TvSeason> &seasons)
{
    QStringList names;
    for (const TvSeason &s : seasons)
        names.append(s.name);
    return names;
}

QList<int> episodeNumbers(const QList<TvEpisode> &episodes)
{
    QList<int> numbers;
    for (const TvEpisode &e : episodes)
        numbers.append(e.episodeNumber);
    return numbers;
}

QStringList episodeNames(const QList<TvEpisode> &episodes)
{
    QStringList names;
    for (const TvEpisode &e : episodes)
        names.append(e.name);
    return names;
}

} // namespace

// --- fetchMovies -------------------------------------------------------------

TEST_F(ApiServiceTest, FetchMoviesDocumentShapes)
{
    // An absent, null or empty "data" gives an empty list, and an element {} gives an empty name.
    // A top level that is not an object, a "data" that is not an array, any element that is not an
    // object, or text that is not JSON fails the whole fetch.
    const struct
    {
        const char *body;
        std::optional<QStringList> names; // nothing: the fetch fails
    } cases[] = {
        {R"({"data": []})", QStringList{}},
        {R"({})", QStringList{}},
        {R"({"data": null})", QStringList{}},
        {R"({"other": 1})", QStringList{}},
        {R"({"data": [{"moviename": "B"}, {"moviename": "A"}, {}]})", QStringList{"B", "A", ""}},
        {R"([])", std::nullopt},
        {R"([{"moviename": "A"}])", std::nullopt},
        {R"(null)", std::nullopt},
        {R"("data")", std::nullopt},
        {R"({"data": {}})", std::nullopt},
        {R"({"data": {"0": {"moviename": "A"}}})", std::nullopt},
        {R"({"data": "[]"})", std::nullopt},
        {R"({"data": [{"moviename": "A"}, 3]})", std::nullopt},
        {R"({"data": [{"moviename": "A"}, null]})", std::nullopt},
        {R"({"data": [[]]})", std::nullopt},
        {R"({"data": [{"moviename": "A"})", std::nullopt},
        {R"(<html>502 Bad Gateway</html>)", std::nullopt},
        {"", std::nullopt},
    };
    // One server serves every case, and each answer replaces the previous one for the path.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        server.answer(kCataloguePath, {200, c.body});
        if (c.names) {
            EXPECT_EQ(names(waitTask(api.fetchMovies())), *c.names);
        } else {
            EXPECT_THROW(waitTask(api.fetchMovies()), FormatError);
        }
    }
}

TEST_F(ApiServiceTest, FetchMoviesMapsEveryField)
{
    server.answer(kCataloguePath, {200, R"({"data": [{
        "isTV": true, "moviebanner": "/b.jpg", "moviedesc": "d", "movieduration": "45m",
        "movieimdb": "https://www.imdb.com/title/tt0903747/", "movieinfo": "Crime/Drama",
        "moviekey": "bb1700000000", "movielink": "shows/bb/", "moviename": "Breaking Bad",
        "movieposter": "/p.jpg", "movierating": 9.5, "tmdb": 1396, "movietrailer": "HhesaQXLuRY",
        "movieviews": 1000.7, "movieyear": 2008, "movietype": "English", "newseason": "bb-s5"}]})"});
    // The expected values show the conversions: tmdb 1396 becomes "1396", views 1000.7 become 1000
    // and movieyear 2008 becomes "2008". createdAt, 1,700,000,000,000, equals the digits after
    // "bb" in moviekey multiplied by 1000.
    const QList<Movie> movies = waitTask(api.fetchMovies());
    ASSERT_EQ(movies.size(), 1);
    Movie expected;
    expected.isTv = true;
    expected.banner = "/b.jpg";
    expected.description = "d";
    expected.duration = "45m";
    expected.imdbUrl = "https://www.imdb.com/title/tt0903747/";
    expected.info = "Crime/Drama";
    expected.keyId = "bb1700000000";
    expected.link = "shows/bb/";
    expected.name = "Breaking Bad";
    expected.poster = "/p.jpg";
    expected.rating = 9.5;
    expected.tmdbId = "1396";
    expected.trailer = "HhesaQXLuRY";
    expected.views = 1000;
    expected.year = "2008";
    expected.movieType = "English";
    expected.seasonKey = "bb-s5";
    expected.createdAt = 1'700'000'000'000;
    EXPECT_EQ(movies.first(), expected);
}

TEST_F(ApiServiceTest, FetchMoviesNon200StatusNamesTheStatus)
{
    // 201 and 204 are included: only status 200 is accepted, and the message quotes the status it
    // got.
    for (const int status : {404, 500, 503, 201, 204, 403}) {
        SCOPED_TRACE(status);
        // Even a usable document does not count when the status is not 200.
        server.answer(kCataloguePath, {status, R"({"data": []})"});
        const auto message = errorOf([&] { return api.fetchMovies(); });
        EXPECT_EQ(message, QStringLiteral("Failed to load movies (%1)").arg(status));
    }
}

TEST_F(ApiServiceTest, FetchMoviesSendsOneRequestToTheCatalogue)
{
    server.answer(kCataloguePath, {200, R"({"data": []})"});
    waitTask(api.fetchMovies());
    // Exactly one request reaches the server: a GET on the catalogue path with no Content-Type
    // header.
    const auto seen = server.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, kCataloguePath);
    EXPECT_FALSE(seen[0].headers.count("Content-Type"));
}

// The document is read while it arrives: the first title is seen before the
// server sends the rest, which it holds back until then (or for at most ten
// seconds, after which the test fails instead of hanging).
TEST_F(ApiServiceTest, FetchMoviesReadsTheDocumentWhileItArrives)
{
    // The server's provider thread and the client's per-movie callback meet through this mutex and
    // condition variable.
    std::mutex mutex;
    std::condition_variable seen;
    bool firstSeen = false;
    bool seenBeforeTheRest = false;
    test::LocalHttpServer host;
    host.server().Get(kCataloguePath, [&](const httplib::Request &, httplib::Response &res) {
        // With a charset, a type the server does not compress: compression
        // would hold the first piece back until the end.
        res.set_chunked_content_provider(
            "application/json; charset=utf-8", [&](size_t offset, httplib::DataSink &sink) {
                // The first call sends a head that completes the first element; the next call
                // waits until the client has reported it.
                if (offset == 0) {
                    const std::string head = R"({"data": [{"moviename": "A"}, )";
                    sink.write(head.data(), head.size());
                    return true;
                }
                {
                    std::unique_lock lock(mutex);
                    // Stays false if the ten seconds run out, which shows the client parsed
                    // nothing before the body ended.
                    seenBeforeTheRest =
                        seen.wait_for(lock, std::chrono::seconds(10), [&] { return firstSeen; });
                }
                const std::string rest = R"({"moviename": "B"}]})";
                sink.write(rest.data(), rest.size());
                sink.done();
                return true;
            });
    });
    host.start();

    const ApiService remote(Endpoints::forDevserver(host.origin()));
    // The callback runs for each movie as it is parsed and returns true for every one; the result
    // still holds both titles.
    const QList<Movie> kept = waitTask(remote.fetchMovies([&](const Movie &movie) {
        if (movie.name == u"A") {
            std::lock_guard lock(mutex);
            firstSeen = true;
            seen.notify_all();
        }
        return true;
    }));
    EXPECT_EQ(names(kept), QStringList({"A", "B"}));
    EXPECT_TRUE(seenBeforeTheRest);
}

// Two catalogue reads at once, as a background refresh and a page's own read
// may be: the first to end must not take the other's connection with it.
TEST_F(ApiServiceTest, AReadThatEndsLeavesTheOtherReadGoing)
{
    using namespace std::chrono_literals;
    // A read cut off would otherwise wait out the usual stall limit.
    const HttpTimeLimits limits(3s);
    const std::string document = R"({"data": [{"moviename": "A"}]})";
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    test::LocalHttpServer host;
    // This handler blocks its answer until the test sets release, so its read stays open while the
    // other read completes.
    host.server().Get("/held/data.json", [&](const httplib::Request &, httplib::Response &res) {
        std::unique_lock lock(mutex);
        released.wait_for(lock, 10s, [&] { return release; });
        res.set_content(document, "application/json");
    });
    host.server().Get("/quick/data.json", [&](const httplib::Request &, httplib::Response &res) {
        res.set_content(document, "application/json");
    });
    host.start();
    // Each service gets its own catalogue URL on the same host, so the two reads differ only in
    // path.
    const auto serviceFor = [&](const char *path) {
        Endpoints endpoints = Endpoints::forDevserver(host.origin());
        endpoints.catalogueUrl = host.origin() + QLatin1String(path);
        return ApiService(endpoints);
    };

    // The held read is started but not awaited. The quick read then runs to its end while the held
    // one is still waiting.
    auto held = serviceFor("/held/data.json").fetchMovies();
    EXPECT_EQ(names(waitTask(serviceFor("/quick/data.json").fetchMovies())), QStringList{"A"});
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // If the end of the quick read had closed the held connection, this read would fail or run
    // into the 3 s limit.
    EXPECT_EQ(names(waitTask(std::move(held))), QStringList{"A"});
}

TEST_F(ApiServiceTest, FetchMoviesNetworkFailures)
{
    // The header promises 1000 bytes but the body stops after a partial document, so the length
    // can show the drop.
    const RawServer cutOff("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                           "Content-Length: 1000\r\n\r\n{\"data\": [{\"moviename\": \"A\"}, ");
    // Listening and then closing leaves a local port with no listener, so connecting to it is
    // refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString refused = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    // A truncated body and a refused connection must both raise NetworkError with a message to
    // show.
    for (const QString &origin : {cutOff.url(QString()), refused}) {
        SCOPED_TRACE(origin.toStdString());
        const ApiService remote(Endpoints::forDevserver(origin));
        try {
            waitTask(remote.fetchMovies());
            ADD_FAILURE() << "no error";
        } catch (const NetworkError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }

    // A chunked body has no length to check against; Qt may or may not notice
    // the drop, but the cut-off document fails either way.
    const RawServer cutChunked("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n"
                               "40\r\n{\"data\": [{\"moviename\": \"A\"}, ");
    const ApiService chunked(Endpoints::forDevserver(cutChunked.url(QString())));
    // Ten rounds, because it may vary whether Qt notices the drop; any Error is accepted.
    for (int i = 0; i < 10; ++i)
        EXPECT_THROW(waitTask(chunked.fetchMovies()), Error);
}

// The catalogue document may take minutes to arrive, every other answer only
// the deadline of requests; past its deadline a request fails like a stalled
// one, however steadily its bytes trickle.
TEST_F(ApiServiceTest, DeadlinesOfTheCatalogueAndOfTheOtherRequests)
{
    using namespace std::chrono_literals;
    const std::string catalogue = R"({"data": [{"moviename": "A"}]})";
    // Leading blanks keep the document valid and make it take 10 s to come.
    const std::string slowCatalogue = std::string(400, ' ') + catalogue;
    // The first case shows that the catalogue obeys its own deadline, not the deadline of
    // requests. The others show the catalogue deadline cutting the catalogue, and the deadline of
    // requests cutting cast and episode fetches.
    const struct
    {
        const char *what;
        std::string body;
        std::chrono::milliseconds requestDeadline;
        std::chrono::milliseconds catalogueDeadline;
        std::function<QCoro::Task<>(const ApiService &)> fetch;
        const char *error; // a part of the message; none: the catalogue arrives
    } cases[] = {
        {"catalogue past the deadline of requests, inside its own", catalogue, 200ms, 20000ms,
         [](const ApiService &remote) -> QCoro::Task<> {
             const QList<Movie> movies = co_await remote.fetchMovies();
             EXPECT_EQ(movies.size(), 1);
         },
         nullptr},
        {"catalogue past its own deadline", slowCatalogue, 20000ms, 300ms,
         [](const ApiService &remote) -> QCoro::Task<> { co_await remote.fetchMovies(); },
         "within 300 ms"},
        {"cast past the deadline of requests", slowCatalogue, 300ms, 20000ms,
         [](const ApiService &remote) -> QCoro::Task<> {
             co_await remote.fetchCast(QStringLiteral("550"), false);
         },
         "within 300 ms"},
        {"episodes past the deadline of requests", slowCatalogue, 300ms, 20000ms,
         [](const ApiService &remote) -> QCoro::Task<> {
             co_await remote.fetchTvEpisodesFromFirebase(QStringLiteral("show"), 1);
         },
         "within 300 ms"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const TrickleServer slow(c.body, 25ms, "application/json");
        // The stall limit of 3 s is far above the 300 ms deadlines, so an error here comes from a
        // deadline.
        const HttpTimeLimits limits(3000ms, c.requestDeadline, c.catalogueDeadline);
        const ApiService remote(Endpoints::forDevserver(slow.url(QString())));
        std::optional<QString> error;
        try {
            waitTask(c.fetch(remote));
        } catch (const NetworkError &e) {
            // Only NetworkError is recorded; any other exception escapes and fails the case.
            error = e.message();
        }
        if (!c.error) {
            EXPECT_EQ(error, std::nullopt);
            continue;
        }
        ASSERT_TRUE(error.has_value()) << "no error";
        EXPECT_TRUE(error->contains(QLatin1String(c.error))) << error->toStdString();
        // Fewer bytes sent than the body holds proves that the request was abandoned, not merely
        // finished late.
        EXPECT_LT(slow.bytesSent(), c.body.size()) << "the whole body came";
    }
}

TEST_F(ApiServiceTest, FetchMoviesBodyCharsets)
{
    // The two spellings of "Café": "é" as the two UTF-8 bytes, and as the single Latin-1 byte.
    const QByteArray utf8 = "Caf\xC3\xA9";
    const QByteArray latin1 = "Caf\xE9";
    // JSON without a charset is read as UTF-8, and an explicit charset is honoured. text/plain
    // without a charset, and an unknown charset, read bytes one per character, so the UTF-8 pair
    // shows as "Ã©". windows-1252 maps 0x93 and 0x94 to curly quotes.
    const struct
    {
        const char *contentType;
        QByteArray name;
        QString expected;
    } cases[] = {
        {"application/json", utf8, QStringLiteral("Café")},
        {"text/plain; charset=utf-8", utf8, QStringLiteral("Café")},
        {"application/json; charset=iso-8859-1", latin1, QStringLiteral("Café")},
        {"text/plain", utf8, QStringLiteral("CafÃ©")},
        {"text/plain", latin1, QStringLiteral("Café")},
        {"application/json; charset=no-such-charset", utf8, QStringLiteral("CafÃ©")},
        {"application/json; charset=windows-1252", "\x93Q\x94", QStringLiteral("“Q”")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType);
        // The name's bytes are spliced into the body unchanged, so the announced charset alone
        // decides how they are read.
        const QByteArray body = R"({"data": [{"moviename": ")" + c.name + R"("}]})";
        server.answer(kCataloguePath, {200, body.toStdString(), c.contentType});
        const QList<Movie> movies = waitTask(api.fetchMovies());
        ASSERT_EQ(movies.size(), 1);
        EXPECT_EQ(movies.first().name, c.expected);
    }
    // Bytes that are not UTF-8 in a body announced (or defaulted) as UTF-8.
    server.answer(kCataloguePath, {200, R"({"data": [{"moviename": "Caf)"
                                        "\xE9"
                                        R"("}]})"});
    // A byte that is not valid UTF-8 in a body read as UTF-8 is a format error, not a silent
    // replacement.
    EXPECT_THROW(waitTask(api.fetchMovies()), FormatError);
}

TEST_F(ApiServiceTest, FetchOutlivesItsService)
{
    // A screen may drop its service while a fetch is under way.
    server.answer(kCataloguePath, {200, R"({"data": [{"moviename": "A"}]})"});
    auto service = std::make_unique<ApiService>(Endpoints::forDevserver(server.origin()));
    // The task is created and the service destroyed before the task runs, so the fetch must not
    // depend on the ApiService object.
    auto task = service->fetchMovies();
    service.reset();
    EXPECT_EQ(names(waitTask(std::move(task))), QStringList{"A"});
}

// --- fetchCast -----------------------------------------------------------------

TEST_F(ApiServiceTest, FetchCastMapsCreditsInOrder)
{
    server.answer("/tmdb/3/movie/550/credits", {200, R"({"id": 550, "cast": [
        {"id": 819, "name": "Edward Norton", "character": "The Narrator",
         "profile_path": "/8nytsqL59SFJTVYVrN72k6qkGgJ.jpg", "order": 0},
        {"id": 287, "name": "Brad Pitt", "character": "Tyler Durden", "profile_path": null}],
        "crew": []})"});
    // Credits keep the server's order; a null profile_path becomes "".
    const QList<CastMember> cast = waitTask(api.fetchCast("550", false));
    const QList<CastMember> expected{
        {819, "Edward Norton", "The Narrator", "/8nytsqL59SFJTVYVrN72k6qkGgJ.jpg"},
        {287, "Brad Pitt", "Tyler Durden", ""},
    };
    EXPECT_EQ(cast, expected);
    // The movie id goes into the /movie/ credits path, with the key as the only query parameter.
    EXPECT_EQ(server.targets(),
              std::vector<std::string>{"/tmdb/3/movie/550/credits?api_key=" + kKey});

    server.answer("/tmdb/3/tv/1396/credits", {200, R"({"cast": [{"id": 17419}]})"});
    // A show uses /tv/ instead, and absent fields default to empty strings.
    EXPECT_EQ(waitTask(api.fetchCast("1396", true)), (QList<CastMember>{{17419, "", "", ""}}));
    EXPECT_EQ(server.targets().back(), "/tmdb/3/tv/1396/credits?api_key=" + kKey);
}

TEST_F(ApiServiceTest, FetchCastEmptyIdSendsNothing)
{
    EXPECT_TRUE(waitTask(api.fetchCast(QString(), false)).isEmpty());
    EXPECT_TRUE(waitTask(api.fetchCast(QStringLiteral(""), true)).isEmpty());
    // An empty or null id ends the fetch with an empty list before any request is made.
    EXPECT_TRUE(server.seen().empty());
}

TEST_F(ApiServiceTest, FetchCastAnswers)
{
    // Any status other than 200 gives an empty list whatever the body, even a valid cast on 429. A
    // numeric or null id is accepted, as 2.5 and null show, but a string or boolean id, or a cast
    // that is not an array of objects, fails.
    const struct
    {
        int status;
        const char *body;
        std::optional<qsizetype> count; // nothing: the fetch fails
    } cases[] = {
        {404, R"({"status_code": 34})", 0},
        {401, R"({"status_code": 7})", 0},
        {500, "not json", 0},
        {429, R"({"cast": [{"id": 1}]})", 0},
        {200, R"({"cast": []})", 0},
        {200, R"({})", 0},
        {200, R"({"cast": null})", 0},
        {200, R"({"cast": [{"id": 1}, {"id": 2.5}, {"id": null}]})", 3},
        {200, R"({"cast": [{"id": "1"}]})", std::nullopt},
        {200, R"({"cast": [{"id": true}]})", std::nullopt},
        {200, R"({"cast": [3]})", std::nullopt},
        {200, R"({"cast": {"id": 1}})", std::nullopt},
        {200, R"([{"id": 1}])", std::nullopt},
        {200, "null", std::nullopt},
        {200, "{", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.answer("/tmdb/3/movie/7/credits", {c.status, c.body});
        if (c.count)
            EXPECT_EQ(waitTask(api.fetchCast("7", false)).size(), *c.count);
        else
            EXPECT_THROW(waitTask(api.fetchCast("7", false)), FormatError);
    }
}

// --- TMDB seasons and episodes -------------------------------------------------

TEST_F(ApiServiceTest, FetchTvSeasonsFromTmdb)
{
    // A negative season number drops its season ("Broken"), while season 0 is kept. The server's
    // order is kept, with no sorting. A field of the wrong type fails the fetch even where its
    // value is not kept, as id "x" or episode_count [] show.
    const struct
    {
        int status;
        const char *body;
        std::optional<QList<TvSeason>> seasons; // nothing: the fetch fails
    } cases[] = {
        {200,
         R"({"id": 1396, "seasons": [
             {"air_date": "2009-02-17", "episode_count": 4, "id": 3577, "name": "Specials",
              "overview": "", "poster_path": "/s.jpg", "season_number": 0},
             {"episode_count": 7, "id": 3572, "name": "Season 1", "season_number": 1},
             {"name": "Broken", "season_number": -1},
             {"name": "Season 2", "season_number": 2}]})",
         QList<TvSeason>{{"Specials", 0}, {"Season 1", 1}, {"Season 2", 2}}},
        {200, R"({"seasons": [{"name": "Season 2", "season_number": 2},
                              {"name": "Specials", "season_number": 0}]})",
         QList<TvSeason>{{"Season 2", 2}, {"Specials", 0}}},
        {200, R"({"seasons": [{}]})", QList<TvSeason>{{"", 0}}},
        {200, R"({})", QList<TvSeason>{}},
        {200, R"({"seasons": null})", QList<TvSeason>{}},
        {404, R"({"success": false})", QList<TvSeason>{}},
        {500, "{", QList<TvSeason>{}},
        {200, R"({"seasons": [{"season_number": "1"}]})", std::nullopt},
        {200, R"({"seasons": [{"season_number": 1, "id": "x"}]})", std::nullopt},
        {200, R"({"seasons": [{"season_number": 1, "episode_count": []}]})", std::nullopt},
        {200, R"({"seasons": [null]})", std::nullopt},
        {200, R"({"seasons": {"1": {}}})", std::nullopt},
        {200, R"({"seasons": "none"})", std::nullopt},
        {200, R"([])", std::nullopt},
        {200, "not json", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.answer("/tmdb/3/tv/1396", {c.status, c.body});
        if (c.seasons)
            EXPECT_EQ(waitTask(api.fetchTvSeasons("1396")), *c.seasons);
        else
            EXPECT_THROW(waitTask(api.fetchTvSeasons("1396")), FormatError);
    }
    // front() is the first request of the loop; every case uses the same path.
    EXPECT_EQ(server.targets().front(), "/tmdb/3/tv/1396?api_key=" + kKey);
}

TEST_F(ApiServiceTest, FetchTvEpisodesFromTmdb)
{
    // A null runtime becomes 0, and an integer vote_average is kept as 8.0.
    const struct
    {
        int status;
        const char *body;
        std::optional<QList<TvEpisode>> episodes;
    } cases[] = {
        {200,
         R"({"_id": "x", "air_date": "2008-01-20", "episodes": [
             {"air_date": "2008-01-27", "episode_number": 2, "id": 62086, "name": "Cat's in the Bag...",
              "overview": "o2", "runtime": 48, "still_path": "/a.jpg", "vote_average": 7.9,
              "crew": [], "guest_stars": []},
             {"episode_number": 1, "id": 62085, "name": "Pilot", "runtime": null,
              "vote_average": 8}]})",
         // TMDB's order is kept and its episodes have no link.
         QList<TvEpisode>{{62086, "Cat's in the Bag...", 2, "o2", 48, "/a.jpg", 7.9, ""},
                          {62085, "Pilot", 1, "", 0, "", 8.0, ""}}},
        {200, R"({})", QList<TvEpisode>{}},
        {200, R"({"episodes": null})", QList<TvEpisode>{}},
        {404, R"({"episodes": [{}]})", QList<TvEpisode>{}},
        {200, R"({"episodes": [{"runtime": "48"}]})", std::nullopt},
        {200, R"({"episodes": [{"id": [1]}]})", std::nullopt},
        {200, R"({"episodes": [1, 2]})", std::nullopt},
        {200, R"({"episodes": {}})", std::nullopt},
        {200, R"("episodes")", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.answer("/tmdb/3/tv/1396/season/1", {c.status, c.body});
        if (c.episodes)
            EXPECT_EQ(waitTask(api.fetchTvEpisodes("1396", 1)), *c.episodes);
        else
            EXPECT_THROW(waitTask(api.fetchTvEpisodes("1396", 1)), FormatError);
    }
    // The season number is the last path segment, after /season/.
    EXPECT_EQ(server.targets().front(), "/tmdb/3/tv/1396/season/1?api_key=" + kKey);
}

// --- Episode database --------------------------------------------------------

TEST_F(ApiServiceTest, FetchSeasonsFromEpisodeDbShapes)
{
    // An array's index is the season number, and an object's key is parsed as an integer. A key
    // that is not a plain integer, or one that overflows, gives 0; "+2" and "02" give 2. Only
    // object and array values make a season, and seasons come out in ascending order. A top level
    // that is neither object nor array gives an empty list rather than an error.
    const struct
    {
        const char *body;
        QList<int> numbers;
    } cases[] = {
        {R"([null, {"episodes": []}, {"episodes": []}])", {1, 2}},
        {R"({"2": {}, "1": {}, "x": {}})", {0, 1, 2}},
        {R"({"3": [], "1": {"a": 1}, "2": "text", "4": 5, "5": null, "6": true})", {1, 3}},
        {R"([{}, 3, "s", null, [], false])", {0, 4}},
        {R"({"10": {}, "9": {}, "-1": {}, "+2": {}, "02": {}})", {-1, 2, 2, 9, 10}},
        {R"({"99999999999": {}, "1.5": {}, " 3": {}, "": {}})", {0, 0, 0, 0}},
        {"null", {}},
        {"{}", {}},
        {"[]", {}},
        {"42", {}},
        {R"("seasons")", {}},
        {"true", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        server.answer("/episodes/Data/show-1/seasons.json", {200, c.body});
        const QList<TvSeason> seasons = waitTask(api.fetchTvSeasonsFromFirebase("show-1"));
        EXPECT_EQ(seasonNumbers(seasons), c.numbers);
        // Every season is named "Season N" from its number; names in the data are never read.
        for (const TvSeason &season : seasons)
            EXPECT_EQ(season.name, QStringLiteral("Season %1").arg(season.seasonNumber));
    }
    EXPECT_EQ(server.targets().front(), "/episodes/Data/show-1/seasons.json");
}

TEST_F(ApiServiceTest, FetchSeasonsFromEpisodeDbNamesAndFailures)
{
    server.answer("/episodes/Data/show-1/seasons.json", {200, R"([null, {}, {}])"});
    EXPECT_EQ(seasonNames(waitTask(api.fetchTvSeasonsFromFirebase("show-1"))),
              (QStringList{"Season 1", "Season 2"}));

    // A status other than 200 gives an empty list even when the body would parse.
    server.answer("/episodes/Data/show-1/seasons.json", {404, R"([null, {}])"});
    EXPECT_TRUE(waitTask(api.fetchTvSeasonsFromFirebase("show-1")).isEmpty());

    // Truncated JSON, on the other hand, is a FormatError.
    server.answer("/episodes/Data/show-1/seasons.json", {200, R"([null, {})"});
    EXPECT_THROW(waitTask(api.fetchTvSeasonsFromFirebase("show-1")), FormatError);
}

TEST_F(ApiServiceTest, FetchEpisodesFromEpisodeDbShapes)
{
    // "episodes" may be an array or an object; if it holds anything else the list is empty and
    // other keys are not read. Without it, the whole document is the collection. Values that are
    // not objects are skipped. Episodes are sorted by "key", or by "episode_number" when the key
    // is missing or null, and one with neither sorts first. A wrongly typed known field fails the
    // fetch.
    const struct
    {
        const char *body;
        std::optional<QStringList> names; // in the order given; nothing: the fetch fails
    } cases[] = {
        // "episodes" as an array, an object, or something else.
        {R"({"episodes": [{"name": "b", "key": 2}, null, 3, {"name": "a", "key": 1}]})",
         QStringList{"a", "b"}},
        {R"({"episodes": {"x": {"name": "b", "key": 2}, "y": {"name": "a", "key": 1}, "z": 4}})",
         QStringList{"a", "b"}},
        {R"({"episodes": "none", "1": {"name": "ignored"}})", QStringList{}},
        {R"({"episodes": null, "1": {"name": "ignored"}})", QStringList{}},
        // A bare object or array of episodes.
        {R"({"1": {"name": "b", "key": 1}, "0": {"name": "a", "key": 0}, "n": 1})",
         QStringList{"a", "b"}},
        {R"([null, {"name": "b", "episode_number": 5}, {"name": "a", "episode_number": 4}, "x"])",
         QStringList{"a", "b"}},
        // The key wins over "episode_number", and sorting follows it.
        {R"([{"name": "k3", "key": 3, "episode_number": 7}, {"name": "n7", "key": null,
             "episode_number": 7}, {"name": "none"}])",
         QStringList{"none", "k3", "n7"}},
        {"null", QStringList{}},
        {"7", QStringList{}},
        {R"("episodes")", QStringList{}},
        {"[]", QStringList{}},
        {R"([{"name": "bad", "key": "3"}])", std::nullopt},
        {R"({"episodes": [{"name": "bad", "runtime": "40"}]})", std::nullopt},
        {R"([{"name": "a"},)", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        server.answer("/episodes/Data/show-1/seasons/1/episodes.json", {200, c.body});
        if (c.names)
            EXPECT_EQ(episodeNames(waitTask(api.fetchTvEpisodesFromFirebase("show-1", 1))),
                      *c.names);
        else
            EXPECT_THROW(waitTask(api.fetchTvEpisodesFromFirebase("show-1", 1)), FormatError);
    }
    EXPECT_EQ(server.targets().front(), "/episodes/Data/show-1/seasons/1/episodes.json");
}

TEST_F(ApiServiceTest, FetchEpisodesFromEpisodeDbNumbersAndLinks)
{
    server.answer("/episodes/Data/show-1/seasons/2/episodes.json",
                  {200, R"([{"key": 3, "episode_number": 7, "link": "shows/s/2/3.mp4"},
                            {"key": null, "episode_number": 7, "link": 12},
                            {"name": "neither"},
                            {"key": 1.9, "air_date": 2020}])"});
    // Numbers: key 3 gives 3, a null key falls back to 7, neither gives 0, and key 1.9 gives 1.
    // Sorted, that is 0, 1, 3, 7, so index 2 is the key-3 episode. A numeric link such as 12
    // becomes the string "12", and a numeric air_date does not fail.
    const QList<TvEpisode> episodes = waitTask(api.fetchTvEpisodesFromFirebase("show-1", 2));
    EXPECT_EQ(episodeNumbers(episodes), (QList<int>{0, 1, 3, 7}));
    EXPECT_EQ(episodes.at(2).link, "shows/s/2/3.mp4");
    EXPECT_EQ(episodes.at(3).link, "12");

    // A status of 500 gives an empty list, as with seasons.
    server.answer("/episodes/Data/show-1/seasons/2/episodes.json", {500, "[{}]"});
    EXPECT_TRUE(waitTask(api.fetchTvEpisodesFromFirebase("show-1", 2)).isEmpty());
}

// --- Ids and keys in request paths ------------------------------------------

TEST_F(ApiServiceTest, IdsAndKeysStayOnePathSegment)
{
    using Fetch = std::function<void(const ApiService &, const QString &)>;
    const struct
    {
        const char *operation;
        Fetch fetch;
        std::string before, after;
    } operations[] = {
        {"cast of a movie",
         [](const ApiService &a, const QString &id) { waitTask(a.fetchCast(id, false)); },
         "/tmdb/3/movie/", "/credits?api_key=" + kKey},
        {"cast of a show",
         [](const ApiService &a, const QString &id) { waitTask(a.fetchCast(id, true)); },
         "/tmdb/3/tv/", "/credits?api_key=" + kKey},
        {"TMDB seasons",
         [](const ApiService &a, const QString &id) { waitTask(a.fetchTvSeasons(id)); },
         "/tmdb/3/tv/", "?api_key=" + kKey},
        {"TMDB episodes",
         [](const ApiService &a, const QString &id) { waitTask(a.fetchTvEpisodes(id, -1)); },
         "/tmdb/3/tv/", "/season/-1?api_key=" + kKey},
        {"episode database seasons",
         [](const ApiService &a, const QString &key) {
             waitTask(a.fetchTvSeasonsFromFirebase(key));
         },
         "/episodes/Data/", "/seasons.json"},
        {"episode database episodes",
         [](const ApiService &a, const QString &key) {
             waitTask(a.fetchTvEpisodesFromFirebase(key, 12));
         },
         "/episodes/Data/", "/seasons/12/episodes.json"},
    };
    // Each id must end up as exactly one percent-encoded segment. Unreserved characters stay, and
    // "/", "?", "#", "%", "&", "=" and non-ASCII are encoded, so "1?api_key=other&x=" cannot add a
    // query of its own. ".", ".." and "" make no request.
    const struct
    {
        QString id;
        std::optional<std::string> segment; // nothing: no request at all
    } ids[] = {
        {"1396", "1396"},
        {"-NxYz_a.b~c", "-NxYz_a.b~c"},
        {"Breaking Bad", "Breaking%20Bad"},
        {"../x", "..%2Fx"},
        {"a/b", "a%2Fb"},
        {"a?b", "a%3Fb"},
        {"a#b", "a%23b"},
        {"50%", "50%25"},
        {"1?api_key=other&x=", "1%3Fapi_key%3Dother%26x%3D"},
        {QStringLiteral("é"), "%C3%A9"},
        {"..", std::nullopt},
        {".", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &op : operations) {
        for (const auto &id : ids) {
            SCOPED_TRACE(std::string(op.operation) + ": " + id.id.toStdString());
            // A fresh server for each pair, so targets() holds only this one fetch.
            CannedServer fresh; // answers 404 to everything: every fetch gives an empty list
            const ApiService service(Endpoints::forDevserver(fresh.origin()));
            // The fetch only needs to return; the request it sent is what the checks below
            // inspect.
            op.fetch(service, id.id);
            if (id.segment)
                EXPECT_EQ(fresh.targets(),
                          std::vector<std::string>{op.before + *id.segment + op.after});
            else
                EXPECT_TRUE(fresh.targets().empty());
        }
    }
}

// --- Artwork and stream addresses --------------------------------------------

TEST(ApiServiceAddresses, ArgumentAppendedUnchanged)
{
    // Artwork addresses add "/t/p/" and a fixed width (w342 for posters, w780 for banners, w185
    // for profiles) to the image base. The argument is appended as it is, so a leading "/" doubles
    // the slash. An empty argument gives an empty address.
    Endpoints endpoints = Endpoints::forDevserver("http://127.0.0.1:1");
    endpoints.tmdbImageBase = "https://image.tmdb.org";
    endpoints.streamBaseUrl = "https://stream.example.com/";
    const ApiService api(endpoints);
    using Build = QString (ApiService::*)(const QString &) const;
    const struct
    {
        Build build;
        const char *argument;
        const char *address;
    } cases[] = {
        {&ApiService::posterUrl, "abc.jpg", "https://image.tmdb.org/t/p/w342/abc.jpg"},
        {&ApiService::posterUrl, "/abc.jpg", "https://image.tmdb.org/t/p/w342//abc.jpg"},
        {&ApiService::posterUrl, "", ""},
        {&ApiService::bannerUrl, "/b.jpg", "https://image.tmdb.org/t/p/w780//b.jpg"},
        {&ApiService::bannerUrl, "", ""},
        {&ApiService::profileUrl, "/p.jpg", "https://image.tmdb.org/t/p/w185//p.jpg"},
        {&ApiService::profileUrl, "", ""},
        {&ApiService::streamUrl, "movies/Dune (2021).mp4",
         "https://stream.example.com/movies/Dune (2021).mp4"},
        {&ApiService::streamUrl, "/x.mkv", "https://stream.example.com//x.mkv"},
        {&ApiService::streamUrl, "../x?y#z", "https://stream.example.com/../x?y#z"},
        {&ApiService::streamUrl, "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ((api.*c.build)(QString::fromUtf8(c.argument)), QString::fromUtf8(c.address))
            << c.argument;
}

// The stream host is fixed by the build: a link from the catalogue adds a path to it and
// never names another host, even for a base that lacks its closing "/".
TEST(ApiServiceAddresses, AStreamLinkCannotMoveTheHost)
{
    // With a base that ends at the host, a link whose first character would extend the authority
    // ("@", ".", ":", "\") is refused with "". A path or query start is accepted. Once the base
    // has a path or a trailing "/", every link is path text under the same host.
    const struct
    {
        const char *base;
        const char *link;
        const char *address; // "" when refused
    } cases[] = {
        {"https://s.example.com", "@other.example/x.mp4", ""},
        {"https://s.example.com", ".other.example/x.mp4", ""},
        {"https://s.example.com", ":8443/x.mp4", ""},
        {"https://s.example.com", "\\other.example/x.mp4", ""},
        {"https://s.example.com", "/x.mp4", "https://s.example.com/x.mp4"},
        {"https://s.example.com", "?v=x.mp4", "https://s.example.com?v=x.mp4"},
        {"https://s.example.com/videos", "@other.example/x",
         "https://s.example.com/videos@other.example/x"},
        {"https://s.example.com/", "@other.example/x.mp4",
         "https://s.example.com/@other.example/x.mp4"},
        {"https://s.example.com/", "//other.example/x.mp4",
         "https://s.example.com///other.example/x.mp4"},
        {"https://s.example.com/", "https://other.example/x.mp4",
         "https://s.example.com/https://other.example/x.mp4"},
        {"HTTPS://S.example.com/", "a.mp4", "HTTPS://S.example.com/a.mp4"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.link);
        Endpoints endpoints = Endpoints::forDevserver("http://127.0.0.1:1");
        endpoints.streamBaseUrl = QString::fromUtf8(c.base);
        const QString address = ApiService(endpoints).streamUrl(QString::fromUtf8(c.link));
        EXPECT_EQ(address.toStdString(), c.address);
        if (!address.isEmpty()) {
            // Each accepted address is parsed strictly after browserRequestUrl, and its host must
            // still be the base's host; QUrl lowercases hosts, so "S.example.com" compares equal.
            const QUrl sent(browserRequestUrl(address), QUrl::StrictMode);
            EXPECT_EQ(sent.host(), QUrl(endpoints.streamBaseUrl).host());
        }
    }
}

// browserRequestUrl percent-encodes what a browser would. Spaces, stray "%", controls, non-ASCII
// (as UTF-8) and characters such as "<>\^`{|}" and brackets in the path are encoded. Existing
// valid escapes stay, with their hex in upper case, and sub-delimiters are kept.
TEST(ApiServiceAddresses, StreamLinksAreRequestedAsABrowserSendsThem)
{
    const struct
    {
        const char *base;
        const char *link;
        const char *sent; // toEncoded(), or "invalid"
    } cases[] = {
        {"https://s.example.com/", "movies/Dune (2021).mp4",
         "https://s.example.com/movies/Dune%20(2021).mp4"},
        {"https://s.example.com/", "100%.mp4", "https://s.example.com/100%25.mp4"},
        {"https://s.example.com/", "50% off %zz %4 %",
         "https://s.example.com/50%25%20off%20%25zz%20%254%20%25"},
        // Escapes already made stay: one stray "%" does not make them "%2520".
        {"https://s.example.com/", "a%20b 100%.mkv", "https://s.example.com/a%20b%20100%25.mkv"},
        {"https://s.example.com/", "a%2Fb%3F.mp4", "https://s.example.com/a%2Fb%3F.mp4"},
        {"https://s.example.com/", "Caf%c3%a9.mp4", "https://s.example.com/Caf%C3%A9.mp4"},
        {"https://s.example.com/", "Caf\u00e9 \u30d5.mp4",
         "https://s.example.com/Caf%C3%A9%20%E3%83%95.mp4"},
        {"https://s.example.com/", "tab\there\nnew\x7f.mp4",
         "https://s.example.com/tab%09here%0Anew%7F.mp4"},
        {"https://s.example.com/", "q\"<>\\^`{|}.mp4",
         "https://s.example.com/q%22%3C%3E%5C%5E%60%7B%7C%7D.mp4"},
        {"https://s.example.com/", "[1] (x) !$&'*+,;=:@~.mp4",
         "https://s.example.com/%5B1%5D%20(x)%20!$&'*+,;=:@~.mp4"},
        // The first "?" starts the query, the first "#" the fragment.
        {"https://s.example.com/", "v.mp4?t=a b&p=50%&q=a?b",
         "https://s.example.com/v.mp4?t=a%20b&p=50%25&q=a?b"},
        {"https://s.example.com/", "v.mp4#t=1 2#3", "https://s.example.com/v.mp4#t=1%202%233"},
        {"https://s.example.com/", "v.mp4?#", "https://s.example.com/v.mp4?#"},
        // The base is taken as written, port and all.
        {"http://127.0.0.1:8080/videos/", "a b.mp4", "http://127.0.0.1:8080/videos/a%20b.mp4"},
        {"http://[::1]:8080", "/a b.mp4", "http://[::1]:8080/a%20b.mp4"},
        {"https://s.example.com", "?x=1 2", "https://s.example.com?x=1%202"},
        {"http://[::1/", "a.mp4", "invalid"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + c.link);
        // The base and the link are joined as plain text before encoding, so the base's port and
        // path are kept exactly as written.
        const QUrl url(browserRequestUrl(QString::fromUtf8(c.base) + QString::fromUtf8(c.link)),
                       QUrl::StrictMode);
        if (std::string(c.sent) == "invalid") {
            EXPECT_FALSE(url.isValid());
        } else {
            EXPECT_TRUE(url.isValid()) << url.errorString().toStdString();
            EXPECT_EQ(url.toEncoded(), QByteArray(c.sent));
        }
    }
}
