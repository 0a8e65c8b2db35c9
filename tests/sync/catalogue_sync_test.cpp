/*
 * Tests catalogue syncing from end to end against a local development server. A MovieRepository
 * fetches the catalogue document, stores the titles in a HistoryDb, and announces new ones through
 * notifications that are recorded instead of shown. Each test gets its own server and database
 * under a fresh temporary folder, and repository() builds a new repository over that database on
 * every call. Tests drive coroutines to their end with waitTask and use spinUntil while work goes
 * on in the background. Faults set on the server's catalogue path stand for error answers,
 * malformed or cut-off answers, and stalls.
 */
#include "devserver.h"
#include "services/background_tasks.h"
#include "services/history_db.h"
#include "services/http_client.h"
#include "services/movie_repository.h"
#include "services/new_release_notifier.h"
#include "support/http_time_limits.h"
#include "support/recording_notifications.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>
#include <vector>

using namespace kivelo;
using devserver::DevServer;
using devserver::Fault;

namespace {

// Runs the event loop until `done` holds or a few seconds pass.
template <typename Predicate> bool spinUntil(Predicate done, int ms = 5000)
{
    // Each round processes events for at most 20 ms. The final check is returned, so a condition
    // that becomes true right at the deadline still counts.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

QStringList keysOf(const QList<Movie> &movies)
{
    QStringList keys;
    for (const auto &m : movies)
        keys.append(m.keyId);
    return keys;
}

class CatalogueSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        server = std::make_unique<DevServer>(
            DevServer::Options{dir.filePath("server").toStdString(), std::string(), 0, "1.0.0+1"});
        // start() returns the port in use, and the endpoints are built from that port.
        port = server->start();
        endpoints = Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:%1").arg(port));
        // The database file sits in the temporary folder; FirstFillThatFailsLateKeepsNothing opens
        // this same path directly through sqlite3.
        db = std::make_unique<HistoryDb>(dir.filePath("kivelo.db"));
    }
    // The factory installed by the background-refresh test captures this fixture, so it is cleared
    // before the fixture goes away.
    void TearDown() override { BackgroundTasks::setRepositoryFactory({}); }

    MovieRepository repository() { return MovieRepository(ApiService(endpoints), db.get()); }

    QList<Movie> documentTitles()
    {
        // The titles the server serves right now, parsed as the app parses them, to compare with
        // what a sync returns.
        return ApiService::moviesFromDocument(server->catalogueDocument());
    }

    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;
    int port = 0;
    Endpoints endpoints;
    std::unique_ptr<HistoryDb> db;
    /// Notices are recorded instead of shown.
    test::ScopedRecordingNotifications notifications;
};

} // namespace

TEST_F(CatalogueSync, FirstRunWaitsForTheFetchAndAnnouncesNothing)
{
    // With an empty database, getMovies waits for the fetch. A first fill stores every title and
    // announces none of them.
    const QList<Movie> movies = test::waitTask(repository().getMovies());
    EXPECT_EQ(keysOf(movies), keysOf(documentTitles()));
    EXPECT_TRUE(notifications->shown.isEmpty());
    EXPECT_EQ(test::waitTask(db->fetchMovies()).size(), movies.size());
}

TEST_F(CatalogueSync, LaterSyncAppendsAndAnnouncesOnlyNewTitles)
{
    const QList<Movie> first = test::waitTask(repository().syncMovies());
    ASSERT_FALSE(first.isEmpty());

    // The server changes a stored title, drops another and adds two new ones.
    auto document = server->catalogueDocument();
    // data[0] is renamed and data[1] is removed from the copy, which then replaces the server's
    // document.
    auto &data = document["data"];
    const std::string changedKey = data[0]["moviekey"];
    const std::string droppedKey = data[1]["moviekey"];
    data[0]["moviename"] = "Renamed On The Server";
    data.erase(data.begin() + 1);
    server->setCatalogueDocument(document);
    server->addTitles(2);
    const QList<Movie> remote = documentTitles();
    // addTitles appends to the end of the document, so the last two parsed titles are the new
    // ones.
    const QList<Movie> added = remote.mid(remote.size() - 2);

    const QList<Movie> after = test::waitTask(repository().syncMovies());
    // Worked through: with N stored titles, one renamed, one dropped and two added, the sync
    // returns N + 2 titles. The dropped title stays, and the renamed one keeps the name it was
    // stored with.
    ASSERT_EQ(after.size(), first.size() + 2);
    EXPECT_EQ(keysOf(after.mid(0, first.size())), keysOf(first))
        << "stored titles keep their place";
    EXPECT_EQ(keysOf(after.mid(first.size())), keysOf(added)) << "new titles go last";
    EXPECT_EQ(after.at(0).name, first.at(0).name) << "a stored title is never rewritten";
    EXPECT_EQ(after.at(0).keyId, QString::fromStdString(changedKey));
    EXPECT_TRUE(keysOf(after).contains(QString::fromStdString(droppedKey)));

    ASSERT_EQ(notifications->shown.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Each notice's id comes from the title's key through notificationId, its title is the
        // movie name, and its body is fixed text.
        EXPECT_EQ(notifications->shown[i].id, NewReleaseNotifier::notificationId(added[i].keyId));
        EXPECT_EQ(notifications->shown[i].title, added[i].name);
        EXPECT_EQ(notifications->shown[i].body, "Just Added");
    }

    // Nothing new: nothing announced again.
    test::waitTask(repository().syncMovies());
    EXPECT_EQ(notifications->shown.size(), 2);
}

TEST_F(CatalogueSync, StoredCopyIsAnsweredAtOnceAndRefreshedInTheBackground)
{
    const QList<Movie> first = test::waitTask(repository().syncMovies());
    server->addTitles(1);

    // A stored copy already exists, so getMovies answers from it right away. The background
    // refresh it starts is seen later through the new notice and the larger database.
    const QList<Movie> answered = test::waitTask(repository().getMovies());
    EXPECT_EQ(keysOf(answered), keysOf(first)) << "the local copy comes back without waiting";

    EXPECT_TRUE(spinUntil([&] { return notifications->shown.size() == 1; }));
    EXPECT_EQ(test::waitTask(db->fetchMovies()).size(), first.size() + 1);
}

TEST_F(CatalogueSync, BrokenServerLeavesTheLocalCopyUnchanged)
{
    const QList<Movie> stored = test::waitTask(repository().syncMovies());
    server->addTitles(3);

    const struct
    {
        const char *name;
        Fault fault;
    } faults[] = {
        {"500", Fault::serverError()},
        {"malformed", Fault::malformed()},
        {"cut off", Fault::cut()},
    };
    // Each fault is applied in turn to every path under /catalogue/; each time the sync still
    // returns the stored list.
    for (const auto &f : faults) {
        server->setFault("/catalogue/", f.fault);
        const QList<Movie> result = test::waitTask(repository().syncMovies());
        EXPECT_EQ(keysOf(result), keysOf(stored)) << f.name;
    }
    server->clearFaults();

    // With the server stopped the fetch cannot connect, and the sync falls back to the stored copy
    // without any notice.
    server->stop();
    const QList<Movie> offline = test::waitTask(repository().syncMovies());
    EXPECT_EQ(keysOf(offline), keysOf(stored)) << "server down";
    EXPECT_TRUE(notifications->shown.isEmpty());
}

// A first fill stores titles while the end of the document is still being
// read; a fault found after some were stored must leave nothing of the fill
// behind (or the next sync would take the rest for new releases) and keep
// what was stored before it.
TEST_F(CatalogueSync, FirstFillThatFailsLateKeepsNothing)
{
    // Large enough that several batches are stored before the fault.
    const nlohmann::json whole = nlohmann::json::parse(DevServer::generateCatalogue(7000));
    // Appending 42 makes the last element something other than a title, so the failure shows up
    // only after every title before it has been read.
    nlohmann::json brokenAtTheEnd = whole;
    brokenAtTheEnd["data"].push_back(42);
    const std::string lastKey = whole["data"].back()["moviekey"];

    // A title without a key: stored, yet the next sync is still a first fill.
    Movie keyless;
    keyless.name = QStringLiteral("Stored before");
    test::waitTask(db->upsertMovies({keyless}));
    const QStringList before = keysOf(test::waitTask(db->fetchMovies()));
    // A second connection to the same file adds, or drops, a trigger that aborts the insert of the
    // last title's key. The busy timeout waits out any lock held by the repository's own
    // connection.
    const auto refuseLastTitle = [&](bool refuse) {
        sqlite3 *raw = nullptr;
        ASSERT_EQ(sqlite3_open(dir.filePath("kivelo.db").toUtf8().constData(), &raw), SQLITE_OK);
        sqlite3_busy_timeout(raw, 5000);
        const std::string sql =
            refuse ? "CREATE TRIGGER refuse BEFORE INSERT ON movies WHEN NEW.key_id = '" + lastKey +
                         "' BEGIN SELECT RAISE(ABORT, 'refused by test'); END"
                   : "DROP TRIGGER refuse";
        EXPECT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(raw);
    };

    const struct
    {
        const char *name;
        nlohmann::json document;
        Fault fault;
        bool refuseLast;
    } cases[] = {
        {"an element that is not a title, last", brokenAtTheEnd, Fault{}, false},
        {"the database refuses the last title", whole, Fault{}, true},
        {"cut off half-way", whole, Fault::cut(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->setCatalogueDocument(c.document);
        server->setFault("/catalogue/", c.fault);
        if (c.refuseLast)
            refuseLastTitle(true);
        // After each failure the sync returns the list from before, the database holds exactly
        // that list, and no keyed title remains. So the next sync is still a first fill.
        EXPECT_EQ(keysOf(test::waitTask(repository().syncMovies())), before);
        EXPECT_EQ(keysOf(test::waitTask(db->fetchMovies())), before);
        EXPECT_TRUE(test::waitTask(db->fetchMovieKeys()).isEmpty());
        if (c.refuseLast)
            refuseLastTitle(false);
    }
    server->clearFaults();
    server->setCatalogueDocument(whole);

    const QList<Movie> filled = test::waitTask(repository().syncMovies());
    // The successful fill keeps the keyless title first and then every title in document order,
    // and it announces none of them.
    EXPECT_EQ(keysOf(filled), before + keysOf(ApiService::moviesFromDocument(whole)));
    EXPECT_EQ(keysOf(test::waitTask(db->fetchMovies())), keysOf(filled));
    EXPECT_TRUE(notifications->shown.isEmpty());
}

// A first fill starts its write transaction only once the whole answer has
// arrived: database work asked for while the answer is held back is done at
// once, not after the fill.
TEST_F(CatalogueSync, FirstFillLeavesTheDatabaseFreeWhileTheAnswerIsOnItsWay)
{
    // The slow fault holds back the catalogue answer; the spin waits until the request has reached
    // the server, so the fill is under way.
    server->setFault("/catalogue/", Fault::slow(3000));
    MovieRepository repo = repository();
    QCoro::Task<QList<Movie>> sync = repo.syncMovies();
    ASSERT_TRUE(spinUntil([&] { return server->requestCount("/catalogue/data.json") == 1; }));

    FavoriteEntry favourite;
    favourite.movieKey = QStringLiteral("fav");
    // These writes and reads complete while the sync is still waiting for its answer, which shows
    // the fill is not holding a write transaction.
    test::waitTask(db->upsertFavorite(favourite));
    EXPECT_TRUE(test::waitTask(db->isFavorite(QStringLiteral("fav"))));
    EXPECT_FALSE(sync.isReady()) << "the answer was still on its way";

    // waitTask now drives the held-back sync to its end, and the result is the full document.
    EXPECT_EQ(keysOf(test::waitTask(std::move(sync))), keysOf(documentTitles()));
    server->clearFaults();
}

TEST_F(CatalogueSync, FirstRunWithoutNetworkGivesAnEmptyList)
{
    server->stop();
    EXPECT_TRUE(test::waitTask(repository().getMovies()).isEmpty());
}

TEST_F(CatalogueSync, FailedNoticeStillKeepsTheNewTitles)
{
    const QList<Movie> first = test::waitTask(repository().syncMovies());
    server->addTitles(2);
    // Showing a notice now fails, yet both new titles must still be stored.
    notifications->failShow = true;
    const QList<Movie> after = test::waitTask(repository().syncMovies());
    EXPECT_EQ(after.size(), first.size() + 2);
}

TEST_F(CatalogueSync, BackgroundRefreshTicksAfterOnePeriodAndIsArmedOnce)
{
    // With this factory, background refreshes use the fixture's server and database.
    BackgroundTasks::setRepositoryFactory([this] { return repository(); });
    // Arming the timer sets the period without fetching right away.
    test::waitTask(BackgroundTasks::init(std::chrono::milliseconds(200)));
    QPointer<QTimer> first = BackgroundTasks::timer();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->interval(), 200);
    EXPECT_EQ(server->requestCount("/catalogue/data.json"), 0) << "no refresh at arming";

    // Arming again destroys the earlier timer, which the QPointer shows by turning null.
    test::waitTask(BackgroundTasks::init(std::chrono::milliseconds(100)));
    EXPECT_FALSE(first) << "arming again cancels the earlier timer";

    // The 100 ms timer fires within the spin's five seconds and fetches the catalogue.
    EXPECT_TRUE(spinUntil([&] { return server->requestCount("/catalogue/data.json") > 0; }));
    EXPECT_TRUE(spinUntil([&] { return !test::waitTask(db->fetchMovies()).isEmpty(); }));
    EXPECT_GE(notifications->initialized, 1);
    BackgroundTasks::disarm();
    // A later tick may have started another refresh: it ends before the
    // database does (asking for a sync joins the one under way).
    test::waitTask(repository().syncMovies());
}

TEST_F(CatalogueSync, OverlappingSyncsShareOneFetchAndAnnounceOnce)
{
    const std::string catalogue = "/catalogue/data.json";
    MovieRepository repo = repository();
    // All six tasks are created before any of them is awaited. With mixGetMovies set, the odd
    // indices 1, 3 and 5 call getMovies and the others call syncMovies.
    const auto askAtOnce = [&](bool mixGetMovies) {
        // Every call starts before any of them can finish.
        std::vector<QCoro::Task<QList<Movie>>> calls;
        for (int i = 0; i < 6; ++i)
            calls.push_back(mixGetMovies && i % 2 ? repo.getMovies() : repo.syncMovies());
        std::vector<QList<Movie>> results;
        for (auto &call : calls)
            results.push_back(test::waitTask(std::move(call)));
        return results;
    };

    // First fill: one fetch, every caller gets the whole stored list.
    for (const QList<Movie> &result : askAtOnce(true))
        EXPECT_EQ(keysOf(result), keysOf(documentTitles()));
    // All six calls together cause exactly one catalogue request.
    EXPECT_EQ(server->requestCount(catalogue), 1);
    EXPECT_TRUE(notifications->shown.isEmpty());

    // Later: new titles are stored and announced once, whoever asked.
    server->addTitles(2);
    const QList<Movie> remote = documentTitles();
    for (const QList<Movie> &result : askAtOnce(false))
        EXPECT_EQ(keysOf(result), keysOf(remote));
    // The second round adds exactly one request, 1 to 2, and the third round below makes it 3.
    EXPECT_EQ(server->requestCount(catalogue), 2);
    ASSERT_EQ(notifications->shown.size(), 2);
    EXPECT_EQ(notifications->shown[0].title, remote.at(remote.size() - 2).name);
    EXPECT_EQ(notifications->shown[1].title, remote.at(remote.size() - 1).name);
    EXPECT_EQ(test::waitTask(db->fetchMovies()).size(), remote.size());

    // A sync asked for after the last one ended fetches anew.
    test::waitTask(repo.syncMovies());
    EXPECT_EQ(server->requestCount(catalogue), 3);
}

TEST_F(CatalogueSync, FailureOfASharedSyncReachesEveryCaller)
{
    // A database that cannot be opened fails the sync itself (not only its fetch).
    HistoryDb broken(dir.filePath("missing-folder/kivelo.db"));
    MovieRepository repo(ApiService(endpoints), &broken);
    std::vector<QCoro::Task<QList<Movie>>> calls;
    for (int i = 0; i < 3; ++i)
        calls.push_back(repo.syncMovies());
    // Every one of the three callers of the shared sync receives the DbError.
    for (auto &call : calls)
        EXPECT_THROW(test::waitTask(std::move(call)), DbError);
    // The failed run does not block the next one.
    EXPECT_THROW(test::waitTask(repo.syncMovies()), DbError);
}

TEST_F(CatalogueSync, StalledServerEndsTheSyncWithTheLocalCopy)
{
    // With a 300 ms limit in place, a 3000 ms stall ends the fetch instead of waiting it out.
    const test::HttpTimeLimits limits(std::chrono::milliseconds(300));
    server->setFault("/catalogue/", Fault::slow(3000));
    EXPECT_TRUE(test::waitTask(repository().getMovies()).isEmpty())
        << "a first run against a stalled server ends with nothing to show";

    server->clearFaults();
    // With the faults cleared this first fill succeeds, giving a stored copy for the stalled
    // refresh to keep.
    const QList<Movie> stored = test::waitTask(repository().syncMovies());
    server->addTitles(1);
    server->setFault("/catalogue/", Fault::slow(3000));
    EXPECT_EQ(keysOf(test::waitTask(repository().syncMovies())), keysOf(stored))
        << "a stalled refresh gives up and leaves the copy as it was";
    EXPECT_TRUE(notifications->shown.isEmpty());
    server->clearFaults();
}

TEST(BackgroundTasksPeriod, IsSixHours)
{
    // 21600 s is 6 × 3600, six hours.
    EXPECT_EQ(
        std::chrono::duration_cast<std::chrono::seconds>(BackgroundTasks::kRefreshPeriod).count(),
        21600);
}
