// The catalogue copy and its metadata: first-open time, the one-time reset,
// created_at rules, storage order and whole-batch stores.

#include "common/errors.h"
#include "db_test_support.h"
#include "services/history_db.h"
#include "services/movie_batches.h"

#include <functional>
#include <memory>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Millisecond clock values for the tests. Both lie below the 1'700'000'000'000 times carried by
// the stamped keys, so key times are told apart from clock times.
constexpr qint64 firstOpen = 1'690'000'000'000;
constexpr qint64 laterSync = 1'695'000'000'000;

/// A file database with a clock the test sets.
class CatalogueTest : public TempDirTest
{
protected:
    // The lambda captures this and reads clock on every call, so a test can move time between
    // calls by assigning clock.
    CatalogueTest()
    {
        db.setClock([this] { return clock; });
    }

    // Keys in fetch order, used to check storage order.
    QStringList keys(const QList<Movie> &movies)
    {
        QStringList result;
        for (const Movie &m : movies)
            result << m.keyId;
        return result;
    }

    // A missing key records a failure and returns a default Movie, so the test goes on instead of
    // crashing.
    Movie find(const QList<Movie> &movies, const QString &key)
    {
        for (const Movie &m : movies)
            if (m.keyId == key)
                return m;
        ADD_FAILURE() << "no title " << key.toStdString();
        return {};
    }

    qint64 clock = firstOpen;
    // Members are built after the TempDirTest base, so m_dir exists when file() names the database
    // path.
    HistoryDb db{file()};
};

// --- Metadata ---------------------------------------------------------------------

TEST_F(CatalogueTest, MetadataOfUnknownKeyIsNothing)
{
    // fetchMetadata gives an empty optional for a key that was never stored.
    EXPECT_FALSE(waitTask(db.fetchMetadata("nope")).has_value());
}

// Only whole decimal text, with an optional minus, is read as a time; anything else gives 0. For
// example, "12abc" gives 0, not 12, while fetchMetadata still returns the stored text unchanged.
TEST_F(CatalogueTest, FirstOpenMillisReadsDecimalTextOnly)
{
    const struct
    {
        const char *stored;
        qint64 expected;
    } cases[] = {{"1690000000000", 1690000000000}, {"abc", 0}, {"", 0}, {"12abc", 0}, {"-5", -5}};
    // Opening the database first creates the schema, so the raw connection finds the metadata
    // table.
    waitTask(db.database());
    RawDb raw(file());
    EXPECT_EQ(waitTask(db.fetchFirstOpenMillis()), 0); // missing
    for (const auto &c : cases) {
        // INSERT OR REPLACE lets each case overwrite the previous case's first_open value.
        raw.exec(std::string("INSERT OR REPLACE INTO metadata VALUES ('first_open', '") + c.stored +
                 "')");
        EXPECT_EQ(waitTask(db.fetchFirstOpenMillis()), c.expected) << c.stored;
        EXPECT_EQ(waitTask(db.fetchMetadata("first_open")), QString(c.stored));
    }
}

// A second call at a later clock must keep the first recorded time. The call also leaves the
// created_at_migrated marker at "1".
TEST_F(CatalogueTest, EnsureFirstOpenRecordsTheFirstTimeOnly)
{
    waitTask(db.ensureFirstOpen());
    clock = laterSync;
    waitTask(db.ensureFirstOpen());
    EXPECT_EQ(waitTask(db.fetchFirstOpenMillis()), firstOpen);
    EXPECT_EQ(waitTask(db.fetchMetadata("created_at_migrated")), QString("1"));
}

TEST_F(CatalogueTest, ConcurrentFirstCallsKeepOneFirstOpen)
{
    // Each call reads the clock when it is made: 1, 2, 3, ... ms after firstOpen.
    qint64 tick = firstOpen;
    // Each clock read gives a different time, so a lost race would show up as a second value.
    db.setClock([&tick] { return ++tick; });
    // All eight calls are started before any is awaited, so they overlap.
    std::vector<QCoro::Task<>> calls;
    for (int i = 0; i < 8; ++i)
        calls.push_back(db.ensureFirstOpen());
    for (auto &call : calls)
        waitTask(std::move(call));
    const qint64 stored = waitTask(db.fetchFirstOpenMillis());
    EXPECT_GT(stored, firstOpen);
    // The stored time must be one of the eight clock readings, firstOpen + 1 through firstOpen +
    // 8.
    EXPECT_LE(stored, firstOpen + 8);
    waitTask(db.ensureFirstOpen());
    EXPECT_EQ(waitTask(db.fetchFirstOpenMillis()), stored);
}

TEST_F(CatalogueTest, TwoConnectionsRacingToFirstOpenAgreeOnOneTime)
{
    // A second program on the same file: whichever records first_open first wins.
    HistoryDb other(file());
    // Both connections are opened before the race, so only ensureFirstOpen itself competes.
    other.setClock([] { return laterSync; });
    waitTask(db.database());
    waitTask(other.database());
    auto mine = db.ensureFirstOpen();
    auto theirs = other.ensureFirstOpen();
    waitTask(std::move(mine));
    waitTask(std::move(theirs));
    const qint64 stored = waitTask(db.fetchFirstOpenMillis());
    EXPECT_TRUE(stored == firstOpen || stored == laterSync) << stored;
    EXPECT_EQ(waitTask(other.fetchFirstOpenMillis()), stored);
    RawDb raw(file());
    // Exactly one first_open row must exist, whichever connection won.
    EXPECT_EQ(raw.integer("SELECT COUNT(*) FROM metadata WHERE key = 'first_open'"), 1);
}

// Titles already stored when the first ensureFirstOpen runs are reset to unknown (0). This holds
// for both a plain created_at of 123 and a key-derived time.
TEST_F(CatalogueTest, ResetMakesTitlesStoredBeforeItPresentFromTheStart)
{
    // A catalogue stored by an earlier version, which had no reset.
    waitTask(db.database());
    {
        RawDb raw(file());
        // Writing through a raw connection bypasses HistoryDb's created_at rules, as an earlier
        // version's file would.
        raw.exec("INSERT INTO movies (key_id, is_tv, banner, description, duration, imdb_url, "
                 "info, link, name, poster, rating, tmdb_id, trailer, views, year, movie_type, "
                 "season_key, created_at) VALUES "
                 "('a', 0, '', '', '', '', '', '', 'A', '', 0, '', '', 0, '', '', '', 123), "
                 "('b1700000000', 1, '', '', '', '', '', '', 'B', '', 0, '', '', 0, '', '', '', "
                 "1700000000000)");
    }
    // This first ensureFirstOpen performs the reset on the two raw rows.
    waitTask(db.ensureFirstOpen());
    for (const Movie &m : waitTask(db.fetchMovies()))
        EXPECT_EQ(m.createdAt, 0) << m.keyId.toStdString();

    // Once only: a title stored after the reset keeps its own time.
    clock = laterSync;
    // This title is stored after the reset and gets the laterSync clock.
    waitTask(db.upsertMovies({movie("c")}));
    // The reset does not run again, so "c" keeps laterSync.
    waitTask(db.ensureFirstOpen());
    EXPECT_EQ(find(waitTask(db.fetchMovies()), "c").createdAt, laterSync);
}

// When the stored first_open cannot be read, it is neither overwritten nor used. The reset marker
// stays unset, so the reset waits for a readable time.
TEST_F(CatalogueTest, UnreadableFirstOpenDefersTheReset)
{
    waitTask(db.database());
    {
        RawDb raw(file());
        raw.exec("INSERT INTO metadata VALUES ('first_open', 'abc')");
    }
    waitTask(db.ensureFirstOpen());
    EXPECT_EQ(waitTask(db.fetchMetadata("first_open")), QString("abc")); // not overwritten
    EXPECT_FALSE(waitTask(db.fetchMetadata("created_at_migrated")).has_value());
}

// --- created_at rules ------------------------------------------------------------

TEST_F(CatalogueTest, FirstFillUsesKeyTimeOrFirstOpen)
{
    waitTask(db.ensureFirstOpen());
    // Moving the clock shows that a plain title takes the first-open time rather than the current
    // clock.
    clock = firstOpen + 5000; // the fill comes a little after the first open
    // A 10-digit key suffix is taken as seconds and scaled to milliseconds, and a 13-digit suffix
    // is used as milliseconds. For example, "stamped1700000000" becomes 1'700'000'000'000 and
    // "ms1700000000123" becomes 1'700'000'000'123.
    waitTask(
        db.upsertMovies({movie("plain"), movie("stamped1700000000"), movie("ms1700000000123")}));

    // A plain title stored at the first-open time is read back as 0, while fetchMovieCreatedAt
    // shows the raw stored value.
    const QList<Movie> movies = waitTask(db.fetchMovies());
    EXPECT_EQ(find(movies, "plain").createdAt, 0);
    EXPECT_EQ(find(movies, "stamped1700000000").createdAt, 1'700'000'000'000);
    EXPECT_EQ(find(movies, "ms1700000000123").createdAt, 1'700'000'000'123);
    // Stored as the first-open time, read back as unknown.
    EXPECT_EQ(waitTask(db.fetchMovieCreatedAt()).value("plain"), firstOpen);
}

TEST_F(CatalogueTest, LaterSyncsKeepStoredTimesAndStampNewTitlesWithNow)
{
    waitTask(db.ensureFirstOpen());
    // "old" is stored at the first-open time, which reads back as 0.
    waitTask(db.upsertMovies({movie("old")}));

    clock = laterSync;
    // A title first seen in a later sync is stamped with the clock at that sync.
    waitTask(db.upsertMovies({movie("new")}));
    clock = laterSync + 60'000;
    // Storing both titles again one minute later updates their names but keeps their earlier
    // created_at.
    waitTask(db.upsertMovies({movie("old", "Old again"), movie("new", "New again")}));

    const QList<Movie> movies = waitTask(db.fetchMovies());
    EXPECT_EQ(find(movies, "old").createdAt, 0);
    EXPECT_EQ(find(movies, "old").name, "Old again");
    EXPECT_EQ(find(movies, "new").createdAt, laterSync);
}

TEST_F(CatalogueTest, FillWithoutFirstOpenUsesNow)
{
    // With no first-open time recorded, the title takes the current clock, and both reads report
    // that value unchanged.
    waitTask(db.upsertMovies({movie("a")}));
    EXPECT_EQ(find(waitTask(db.fetchMovies()), "a").createdAt, firstOpen);
    EXPECT_EQ(waitTask(db.fetchMovieCreatedAt()).value("a"), firstOpen);
}

// --- Storage order, keys, round trip ------------------------------------------------

TEST_F(CatalogueTest, FetchKeepsInsertionOrderAndReplacedTitlesMoveToTheEnd)
{
    // Replacing a title moves it to the end: a, b, c followed by b again gives a, c, b.
    waitTask(db.upsertMovies({movie("a"), movie("b"), movie("c")}));
    waitTask(db.upsertMovies({movie("b", "B2")}));
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"a", "c", "b"}));
}

// Reads must reflect each store and also commits from other connections, so no fetched list may go
// stale.
TEST_F(CatalogueTest, RepeatedReadsSeeEveryChangeOursAndAnotherConnections)
{
    waitTask(db.ensureFirstOpen());
    waitTask(db.upsertMovies({movie("a", "A"), movie("b", "B")}));
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"a", "b"}));
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"a", "b"})) << "read again unchanged";

    waitTask(db.upsertMovies({movie("c")}));
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"a", "b", "c"})) << "our own store";

    {
        // A second connection's update and delete must show in the next fetchMovies.
        RawDb raw(file()); // e.g. a second copy of the program
        raw.exec("UPDATE movies SET name = 'Renamed' WHERE key_id = 'a'");
        raw.exec("DELETE FROM movies WHERE key_id = 'b'");
    }
    const QList<Movie> after = waitTask(db.fetchMovies());
    EXPECT_EQ(keys(after), (QStringList{"a", "c"})) << "another connection's commit";
    EXPECT_EQ(find(after, "a").name, "Renamed");

    // With the reset already done, a further ensureFirstOpen leaves the catalogue unchanged.
    waitTask(db.ensureFirstOpen()); // changes nothing now
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"a", "c"}));
}

TEST_F(CatalogueTest, ReadAfterAStoreMatchesAFreshRead)
{
    // Keys with and without time stamps, a replaced title, a duplicate in one
    // batch: the list handed out after a store must be what a fresh
    // connection reads from the file.
    waitTask(db.ensureFirstOpen());
    waitTask(db.upsertMovies({movie("a"), movie("b-1700000000"), movie("c")}));
    // Fetching between stores means a list is already held when the second store runs.
    waitTask(db.fetchMovies());
    clock = firstOpen + 5000;
    // The expected order follows from this trace: a,b,c; +d gives a,b,c,d; b moves gives a,c,d,b;
    // d moves gives a,c,b,d; +e gives a,c,b,d,e; a moves gives c,b,d,e,a.
    waitTask(db.upsertMovies({movie("d"), movie("b-1700000000", "B2"), movie("d", "D2"),
                              movie("e-1700000000123"), movie("a", "A2")}));
    const QList<Movie> handedOut = waitTask(db.fetchMovies());

    // A new connection reads straight from the file, giving the reference list for the comparison.
    HistoryDb fresh(file());
    const QList<Movie> read = waitTask(fresh.fetchMovies());
    EXPECT_EQ(keys(handedOut), (QStringList{"c", "b-1700000000", "d", "e-1700000000123", "a"}));
    EXPECT_EQ(handedOut, read);
}

TEST_F(CatalogueTest, LaterDuplicateInOneBatchWins)
{
    // The second "x" replaces the first within the same batch and moves after "y".
    waitTask(db.upsertMovies({movie("x", "first"), movie("y"), movie("x", "second")}));
    const QList<Movie> movies = waitTask(db.fetchMovies());
    EXPECT_EQ(keys(movies), (QStringList{"y", "x"}));
    EXPECT_EQ(find(movies, "x").name, "second");
}

TEST_F(CatalogueTest, KeysLeaveOutEmptyOnes)
{
    // An empty key is still stored, since fetchMovieCreatedAt has three entries, but
    // fetchMovieKeys leaves it out.
    waitTask(db.upsertMovies({movie("a"), movie(""), movie("b")}));
    EXPECT_EQ(waitTask(db.fetchMovieKeys()), (QSet<QString>{"a", "b"}));
    EXPECT_EQ(waitTask(db.fetchMovieCreatedAt()).size(), 3);
}

TEST_F(CatalogueTest, EveryFieldRoundTrips)
{
    Movie m;
    m.isTv = true;
    m.banner = "/b.jpg";
    // The description mixes quotes, SQL-like text, non-BMP characters and an embedded NUL, all of
    // which must survive storage unchanged.
    m.description =
        QString::fromUtf8("Line one\nline \"two\" 'quoted' ; DROP TABLE movies; -- é 🎬");
    m.description.append(QChar(0)).append("after nul");
    m.duration = "1h 30m";
    m.imdbUrl = "https://imdb.example/tt1";
    m.info = "Action / Drama";
    m.keyId = "key'with\"quotes";
    m.link = "/stream/1";
    m.name = QString::fromUtf8("Ünïcode name");
    m.poster = "/p.jpg";
    m.rating = 7.25;
    m.tmdbId = "603";
    m.trailer = "abc";
    // This value is 2^53 + 1, so any pass through a double would change it.
    m.views = 9'007'199'254'740'993; // beyond a double's exact integers
    m.year = "1999";
    m.movieType = "en";
    m.seasonKey = "s1";
    waitTask(db.upsertMovies({m}));

    const QList<Movie> movies = waitTask(db.fetchMovies());
    ASSERT_EQ(movies.size(), 1);
    Movie expected = m;
    expected.createdAt = firstOpen; // no first-open recorded: stamped with now
    EXPECT_EQ(movies.first(), expected);
    RawDb raw(file());
    // The schema holds seven tables.
    EXPECT_EQ(raw.tables().size(), 7);
}

// --- Whole batches ----------------------------------------------------------------

TEST_F(CatalogueTest, FailingStatementLeavesNoPartOfTheBatch)
{
    waitTask(db.upsertMovies({movie("kept", "Kept")}));
    {
        RawDb raw(file());
        // The trigger aborts any insert of key 'bad', the third title of the next batch.
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON movies WHEN NEW.key_id = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    }
    try {
        waitTask(
            db.upsertMovies({movie("kept", "Changed"), movie("n1"), movie("bad"), movie("n2")}));
        ADD_FAILURE() << "expected a DbError";
    } catch (const DbError &error) {
        EXPECT_TRUE(error.message().contains("refused by test")) << error.message().toStdString();
        // DbError carries both the SQLite message and the failing SQL text.
        EXPECT_TRUE(error.sql().startsWith("INSERT OR REPLACE INTO movies"));
    }
    const QList<Movie> movies = waitTask(db.fetchMovies());
    // Nothing from the failed batch survives: n1 is absent and kept keeps its old name.
    EXPECT_EQ(keys(movies), QStringList{"kept"});
    EXPECT_EQ(movies.first().name, "Kept");

    // The connection is usable afterwards: no transaction was left open.
    waitTask(db.upsertMovies({movie("n3")}));
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"kept", "n3"}));
}

TEST_F(CatalogueTest, EmptyStoreChangesNothing)
{
    // An empty list stores nothing.
    waitTask(db.upsertMovies({}));
    EXPECT_TRUE(waitTask(db.fetchMovies()).isEmpty());
}

// --- Titles in batches --------------------------------------------------------------

/// Batches of titles as a reading hands them on, all queued before the store
/// takes them: the store writes what comes before an end or a failure.
std::shared_ptr<MovieBatches> queued(const QList<QList<Movie>> &batches)
{
    // All batches are pushed into the queue before the store starts reading them.
    auto queue = std::make_shared<MovieBatches>();
    for (const QList<Movie> &batch : batches)
        queue->titles(batch);
    return queue;
}

// A store in batches keeps what one store of the whole list keeps, and the
// list handed out afterwards is what a fresh connection reads.
TEST_F(CatalogueTest, BatchesStoreWhatOneListStores)
{
    waitTask(db.ensureFirstOpen());
    waitTask(db.upsertMovies({movie("a"), movie("c")}));
    waitTask(db.fetchMovies());
    clock = laterSync;
    auto batches =
        queued({{movie("b-1700000000"), movie("d")}, {movie("a", "A2"), movie("d", "D2")}});
    // Closing the queue ends the reading, so the store keeps everything queued before it.
    batches->close();
    waitTask(db.storeMovieBatches(batches));
    const QList<Movie> handedOut = waitTask(db.fetchMovies());

    HistoryDb fresh(file());
    // The expected order follows from this trace: a,c; +b,+d gives a,c,b,d; a moves gives c,b,d,a;
    // d moves gives c,b,a,d.
    EXPECT_EQ(keys(handedOut), (QStringList{"c", "b-1700000000", "a", "d"}));
    EXPECT_EQ(find(handedOut, "d").name, "D2");
    EXPECT_EQ(find(handedOut, "d").createdAt, laterSync);
    // Title a was stored at the first-open time, so it reads as 0.
    EXPECT_EQ(find(handedOut, "a").createdAt, 0) << "a stored title keeps its time";
    EXPECT_EQ(handedOut, waitTask(fresh.fetchMovies()));
}

// A later "data" member voids the titles written before it, inside the same
// transaction: only what follows the restart is kept.
TEST_F(CatalogueTest, RestartedBatchesKeepOnlyWhatFollows)
{
    waitTask(db.upsertMovies({movie("kept")}));
    auto batches = queued({{movie("x1"), movie("kept", "Replaced")}, {movie("x2")}});
    // The restart voids x1, kept "Replaced" and x2; only y1 and x1 "Again" remain.
    batches->restart();
    batches->titles({movie("y1"), movie("x1", "Again")});
    batches->close();
    waitTask(db.storeMovieBatches(batches));
    const QList<Movie> movies = waitTask(db.fetchMovies());
    EXPECT_EQ(keys(movies), (QStringList{"kept", "y1", "x1"}));
    // kept keeps the name set by the earlier upsertMovies, because its replacement came before the
    // restart.
    EXPECT_EQ(find(movies, "kept").name, "kept");
    EXPECT_EQ(find(movies, "x1").name, "Again");
}

// A failure found after batches were written, whatever its kind, keeps none
// of them and leaves the catalogue stored before as it was; the reading is
// told to stop when the store gives up.
TEST_F(CatalogueTest, LateFailureOfABatchStoreKeepsNothing)
{
    waitTask(db.ensureFirstOpen());
    waitTask(db.upsertMovies({movie("kept", "Kept")}));
    {
        RawDb raw(file());
        raw.exec("CREATE TRIGGER refuse BEFORE INSERT ON movies WHEN NEW.key_id = 'bad' "
                 "BEGIN SELECT RAISE(ABORT, 'refused by test'); END");
    }
    // Every case first queues these two batches, then ends the queue in its own way.
    const QList<QList<Movie>> written = {{movie("n1"), movie("kept", "Changed")}, {movie("n2")}};
    const struct
    {
        const char *name;
        std::function<void(MovieBatches &)> end;
        const char *error;
    } cases[] = {
        {"the reading fails after the last batch",
         [](MovieBatches &b) {
             // The reading itself fails after all batches were handed on.
             b.fail(std::make_exception_ptr(FormatError(QStringLiteral("broken at the end"))));
         },
         "broken at the end"},
        {"the database refuses a title of the last batch",
         [](MovieBatches &b) {
             // The second title of this batch is refused by the trigger.
             b.titles({movie("n3"), movie("bad")});
             b.close();
         },
         "refused by test"},
        {"the reading fails after a restart",
         [](MovieBatches &b) {
             // The restart voids the earlier titles, and n4 is then lost to the failure.
             b.restart();
             b.titles({movie("n4")});
             b.fail(std::make_exception_ptr(FormatError(QStringLiteral("broken after"))));
         },
         "broken after"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new queue, since a store consumes its queue.
        auto batches = queued(written);
        c.end(*batches);
        try {
            waitTask(db.storeMovieBatches(batches));
            ADD_FAILURE() << "expected an error";
        } catch (const std::exception &error) {
            EXPECT_TRUE(std::string(error.what()).find(c.error) != std::string::npos)
                << error.what();
        }
        const QList<Movie> movies = waitTask(db.fetchMovies());
        EXPECT_EQ(keys(movies), QStringList{"kept"});
        EXPECT_EQ(movies.first().name, "Kept");
        // After the store gives up, handing on more titles through the same queue throws.
        EXPECT_THROW(batches->titles({movie("late")}), Error) << "the reading is told to stop";
    }
    // The connection is usable afterwards: no transaction was left open.
    auto batches = queued({{movie("n5")}});
    batches->close();
    // A store that succeeds after the failures shows that no transaction was left open.
    waitTask(db.storeMovieBatches(batches));
    EXPECT_EQ(keys(waitTask(db.fetchMovies())), (QStringList{"kept", "n5"}));
}

} // namespace
