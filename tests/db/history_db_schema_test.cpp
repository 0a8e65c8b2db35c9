// Opening the database file: creation, upgrades from old versions, failures
// that must leave the user's file as it was, and concurrent first use.

#include "db_test_support.h"
#include "platform/platform.h"
#include "services/history_db.h"
#include "support/file_bytes.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Table names in alphabetical order, the order in which these comparisons expect raw.tables() to
// list them.
const QStringList allTables{"favorites",     "history",        "metadata",   "movies",
                            "report_issues", "search_history", "tv_progress"};

// The version 7 schema as PRAGMA table_info shows it: name type notnull default pk.
const QMap<QString, QStringList> schemaV7{
    {"history",
     {"movie_key TEXT 0 <null> 1", "title TEXT 1 <null> 0", "poster TEXT 1 <null> 0",
      "year TEXT 1 <null> 0", "duration TEXT 1 <null> 0", "genres TEXT 1 <null> 0",
      "played_at INTEGER 1 <null> 0", "last_position INTEGER 1 0 0"}},
    {"favorites",
     {"movie_key TEXT 0 <null> 1", "title TEXT 1 <null> 0", "poster TEXT 1 <null> 0",
      "year TEXT 1 <null> 0", "duration TEXT 1 <null> 0", "genres TEXT 1 <null> 0",
      "movie_type TEXT 1 <null> 0", "added_at INTEGER 1 <null> 0"}},
    {"tv_progress",
     {"show_key TEXT 0 <null> 1", "season_number INTEGER 1 <null> 0",
      "episode_number INTEGER 1 <null> 0", "position_ms INTEGER 1 <null> 0",
      "updated_at INTEGER 1 <null> 0"}},
    {"movies",
     {"key_id TEXT 0 <null> 1", "is_tv INTEGER 1 <null> 0", "banner TEXT 1 <null> 0",
      "description TEXT 1 <null> 0", "duration TEXT 1 <null> 0", "imdb_url TEXT 1 <null> 0",
      "info TEXT 1 <null> 0", "link TEXT 1 <null> 0", "name TEXT 1 <null> 0",
      "poster TEXT 1 <null> 0", "rating REAL 1 <null> 0", "tmdb_id TEXT 1 <null> 0",
      "trailer TEXT 1 <null> 0", "views INTEGER 1 <null> 0", "year TEXT 1 <null> 0",
      "movie_type TEXT 1 <null> 0", "season_key TEXT 1 <null> 0", "created_at INTEGER 1 <null> 0"}},
    {"metadata", {"key TEXT 0 <null> 1", "value TEXT 1 <null> 0"}},
    {"search_history",
     {"id INTEGER 0 <null> 1", "query TEXT 1 <null> 0", "searched_at INTEGER 1 <null> 0"}},
    {"report_issues",
     {"id INTEGER 0 <null> 1", "movie_key TEXT 1 <null> 0", "issue TEXT 1 <null> 0",
      "created_at INTEGER 1 <null> 0"}},
};

// Checks the exact set of tables, each table's columns in declaration order with their type, NOT
// NULL, default and primary-key fields, and user_version 7.
void expectSchemaV7(RawDb &raw)
{
    EXPECT_EQ(raw.tables(), allTables);
    for (auto it = schemaV7.begin(); it != schemaV7.end(); ++it)
        EXPECT_EQ(raw.columns(it.key().toStdString()), it.value()) << it.key().toStdString();
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 7);
}

/// A file as an earlier version of the program left it, with a row in each
/// of the user's tables that version had.
void buildOldFile(const QString &path, int version)
{
    // Each version builds on the one below. Version 2 gives history its last_position column, 3
    // adds favorites, 4 adds tv_progress, 5 adds movies and metadata, and 6 adds search_history.
    // report_issues is never created here, so every old version needs it added.
    RawDb raw(path);
    if (version < 2) {
        raw.exec("CREATE TABLE history (movie_key TEXT PRIMARY KEY, title TEXT NOT NULL, "
                 "poster TEXT NOT NULL, year TEXT NOT NULL, duration TEXT NOT NULL, "
                 "genres TEXT NOT NULL, played_at INTEGER NOT NULL)");
        // Version 1 rows have no resume position; after upgrading, both must read 0.
        raw.exec("INSERT INTO history VALUES ('k1', 'One', 'p1', '2001', '90', 'Drama', 100)");
        raw.exec("INSERT INTO history VALUES ('k2', 'Two', 'p2', '2002', '95', 'Action', 200)");
    } else {
        raw.exec("CREATE TABLE history (movie_key TEXT PRIMARY KEY, title TEXT NOT NULL, "
                 "poster TEXT NOT NULL, year TEXT NOT NULL, duration TEXT NOT NULL, "
                 "genres TEXT NOT NULL, played_at INTEGER NOT NULL, "
                 "last_position INTEGER NOT NULL DEFAULT 0)");
        // k1 has resume position 5 and k2 has 0, so the upgrade test can tell kept values from the
        // column default.
        raw.exec("INSERT INTO history VALUES ('k1', 'One', 'p1', '2001', '90', 'Drama', 100, 5)");
        raw.exec("INSERT INTO history VALUES ('k2', 'Two', 'p2', '2002', '95', 'Action', 200, 0)");
    }
    if (version >= 3) {
        raw.exec("CREATE TABLE favorites (movie_key TEXT PRIMARY KEY, title TEXT NOT NULL, "
                 "poster TEXT NOT NULL, year TEXT NOT NULL, duration TEXT NOT NULL, "
                 "genres TEXT NOT NULL, movie_type TEXT NOT NULL, added_at INTEGER NOT NULL)");
        raw.exec(
            "INSERT INTO favorites VALUES ('k1', 'One', 'p1', '2001', '90', 'Drama', 'en', 7)");
    }
    if (version >= 4) {
        raw.exec("CREATE TABLE tv_progress (show_key TEXT PRIMARY KEY, season_number INTEGER "
                 "NOT NULL, episode_number INTEGER NOT NULL, position_ms INTEGER NOT NULL, "
                 "updated_at INTEGER NOT NULL)");
        raw.exec("INSERT INTO tv_progress VALUES ('show', 2, 3, 4000, 9)");
    }
    if (version >= 5) {
        raw.exec("CREATE TABLE movies (key_id TEXT PRIMARY KEY, is_tv INTEGER NOT NULL, banner "
                 "TEXT NOT NULL, description TEXT NOT NULL, duration TEXT NOT NULL, imdb_url "
                 "TEXT NOT NULL, info TEXT NOT NULL, link TEXT NOT NULL, name TEXT NOT NULL, "
                 "poster TEXT NOT NULL, rating REAL NOT NULL, tmdb_id TEXT NOT NULL, trailer "
                 "TEXT NOT NULL, views INTEGER NOT NULL, year TEXT NOT NULL, movie_type TEXT NOT "
                 "NULL, season_key TEXT NOT NULL, created_at INTEGER NOT NULL)");
        raw.exec("CREATE TABLE metadata (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
        raw.exec("INSERT INTO metadata VALUES ('first_open', '1000')");
    }
    if (version >= 6) {
        raw.exec("CREATE TABLE search_history (id INTEGER PRIMARY KEY AUTOINCREMENT, query TEXT "
                 "NOT NULL, searched_at INTEGER NOT NULL)");
        raw.exec("INSERT INTO search_history (query, searched_at) VALUES ('old search', 5)");
    }
    // user_version is set last, once all tables of that version exist.
    raw.exec("PRAGMA user_version = " + std::to_string(version));
}

QSet<QString> toSet(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

/// Runs `task`, expecting a DbError whose message holds every fragment.
template <typename Task> void expectDbError(Task task, const QStringList &fragments)
{
    // The task is moved in and awaited. An exception other than DbError is not caught here and
    // fails the test as uncaught.
    try {
        waitTask(std::move(task));
        ADD_FAILURE() << "expected a DbError";
    } catch (const DbError &error) {
        for (const QString &fragment : fragments)
            EXPECT_TRUE(error.message().contains(fragment))
                << error.message().toStdString() << " lacks " << fragment.toStdString();
    }
}

class SchemaTest : public TempDirTest
{
};

TEST_F(SchemaTest, NewFileGetsAllTablesAtVersion7InWalMode)
{
    {
        HistoryDb db(file());
        waitTask(db.database());
        // One call to database() means exactly one opening.
        EXPECT_EQ(db.openCount(), 1);
    }
    RawDb raw(file());
    expectSchemaV7(raw);
    // New files use write-ahead logging.
    EXPECT_EQ(raw.text("PRAGMA journal_mode"), "wal");
}

TEST_F(SchemaTest, CurrentFileIsOpenedWithoutChanges)
{
    {
        HistoryDb db(file());
        // The last field, 2, is the resume position that is read back below.
        waitTask(db.upsertHistory(HistoryEntry{"k", "T", "p", "y", "d", "g", 1, 2}));
    }
    // A second HistoryDb on the same file must open it as it is and find the row.
    HistoryDb again(file());
    const auto entry = waitTask(again.fetchByKey("k"));
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->lastPosition, 2);
    RawDb raw(file());
    expectSchemaV7(raw);
}

TEST_F(SchemaTest, InMemoryDatabaseWorks)
{
    // SQLite's in-memory name: no file is involved, and the rows live only as long as the
    // connection.
    HistoryDb db(QStringLiteral(":memory:"));
    waitTask(db.upsertFavorite(FavoriteEntry{"k", "T", "p", "y", "d", "g", "en", 1}));
    EXPECT_TRUE(waitTask(db.isFavorite("k")));
}

// --- Upgrades -------------------------------------------------------------------

class UpgradeTest : public TempDirTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(UpgradeTest, AddsOnlyMissingTablesAndKeepsRows)
{
    const int version = GetParam();
    buildOldFile(file(), version);
    // The raw connection is scoped so it closes before HistoryDb opens the file.
    QSet<QString> oldTables;
    {
        RawDb raw(file());
        oldTables = toSet(raw.tables());
    }

    HistoryDb db(file());
    waitTask(db.database());

    RawDb raw(file());
    expectSchemaV7(raw);
    // Old rows survive; a version 1 history gains a zero resume position.
    EXPECT_EQ(raw.rows("SELECT movie_key, title, played_at, last_position FROM history "
                       "ORDER BY movie_key"),
              (QStringList{"k1|One|100|" + QString(version < 2 ? "0" : "5"), "k2|Two|200|0"}));
    if (version >= 3) {
        EXPECT_EQ(raw.rows("SELECT movie_key, added_at FROM favorites"), QStringList{"k1|7"});
    }
    if (version >= 4) {
        EXPECT_EQ(raw.rows("SELECT * FROM tv_progress"), QStringList{"show|2|3|4000|9"});
    }
    if (version >= 5) {
        EXPECT_EQ(raw.rows("SELECT * FROM metadata"), QStringList{"first_open|1000"});
    }
    if (version >= 6) {
        EXPECT_EQ(raw.rows("SELECT query FROM search_history"), QStringList{"old search"});
    }
    // The tables that existed are the same tables, not re-created ones.
    for (const QString &table : oldTables)
        EXPECT_TRUE(toSet(raw.tables()).contains(table));

    // Newest first by played_at: k2 (200) comes before k1 (100).
    const auto history = waitTask(db.fetchHistory());
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history.at(0).movieKey, "k2");
}

// The range is half-open, so the parameters run from 1 to one below schemaVersion, covering every
// older version.
INSTANTIATE_TEST_SUITE_P(EveryOldVersion, UpgradeTest,
                         ::testing::Range(1, HistoryDb::schemaVersion),
                         [](const auto &info) { return "From" + std::to_string(info.param); });

TEST_F(SchemaTest, NewerVersionIsOpenedUnchangedAndMarked7)
{
    {
        RawDb raw(file());
        raw.exec("CREATE TABLE history (movie_key TEXT PRIMARY KEY, title TEXT NOT NULL, "
                 "poster TEXT NOT NULL, year TEXT NOT NULL, duration TEXT NOT NULL, "
                 "genres TEXT NOT NULL, played_at INTEGER NOT NULL, "
                 "last_position INTEGER NOT NULL DEFAULT 0, rating_by_user INTEGER)");
        raw.exec("CREATE TABLE future_table (x)");
        raw.exec("INSERT INTO history VALUES ('k', 'T', 'p', 'y', 'd', 'g', 1, 2, 3)");
        raw.exec("PRAGMA user_version = 9");
    }
    // Version 9 is newer than the program. Nothing is added or dropped, and the extra column and
    // table remain, yet user_version is written back as 7.
    HistoryDb db(file());
    waitTask(db.database());

    RawDb raw(file());
    EXPECT_EQ(raw.tables(), (QStringList{"future_table", "history"}));
    EXPECT_EQ(raw.rows("SELECT * FROM history"), QStringList{"k|T|p|y|d|g|1|2|3"});
    EXPECT_EQ(raw.integer("PRAGMA user_version"), 7);
}

// --- Failures that must leave the file as it was ----------------------------------

struct FailingUpgrade
{
    const char *name;
    int version;
    const char *extraSql; // makes one upgrade step fail
    // Text the error message must contain: the failing statement and SQLite's reason.
    QStringList messageFragments;
};

void PrintTo(const FailingUpgrade &c, std::ostream *os)
{
    *os << c.name;
}

class FailingUpgradeTest : public TempDirTest, public ::testing::WithParamInterface<FailingUpgrade>
{
};

TEST_P(FailingUpgradeTest, RollsBackClosesAndReportsTheStatement)
{
    const FailingUpgrade &c = GetParam();
    buildOldFile(file(), c.version);
    QStringList before;
    {
        RawDb raw(file());
        // The extra SQL is applied after the old file is built and before the snapshot, so the
        // snapshot includes it.
        raw.exec(c.extraSql);
        before = raw.dump();
    }

    HistoryDb db(file());
    expectDbError(db.database(), c.messageFragments);
    // A failed opening is not counted.
    EXPECT_EQ(db.openCount(), 0);

    RawDb raw(file());
    // The version and every row are as before, so steps that ran before the failing one were
    // undone as well.
    EXPECT_EQ(raw.integer("PRAGMA user_version"), c.version);
    EXPECT_EQ(raw.dump(), before);
    // The failed opening holds no lock on the file.
    EXPECT_EQ(sqlite3_exec(raw.handle(), "BEGIN EXCLUSIVE; COMMIT", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

// Each case plants something that collides with one upgrade step. A version 4 file given a
// metadata table makes creating metadata fail. A version 1 file that already has last_position
// makes adding it fail. A version 1 file without history makes its ALTER TABLE fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailingUpgradeTest,
    ::testing::Values(FailingUpgrade{"TableAlreadyThere",
                                     4,
                                     "CREATE TABLE metadata (other)",
                                     {"CREATE TABLE metadata", "already exists"}},
                      FailingUpgrade{
                          "ColumnAlreadyThere",
                          1,
                          "ALTER TABLE history ADD COLUMN last_position INTEGER",
                          {"ALTER TABLE history ADD COLUMN last_position", "duplicate column"}},
                      FailingUpgrade{"HistoryMissing",
                                     1,
                                     "DROP TABLE history",
                                     {"ALTER TABLE history", "no such table: history"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SchemaTest, OpeningIsTriedAgainAfterAFailure)
{
    // A version 4 file with a stray movies table makes the first opening fail at CREATE TABLE
    // movies.
    buildOldFile(file(), 4);
    {
        RawDb raw(file());
        raw.exec("CREATE TABLE movies (x)");
    }
    HistoryDb db(file());
    expectDbError(db.fetchMovies(), {"CREATE TABLE movies", "already exists"});
    {
        RawDb raw(file());
        // Once the obstacle is gone, the next call opens again instead of repeating the earlier
        // failure.
        raw.exec("DROP TABLE movies");
    }
    EXPECT_TRUE(waitTask(db.fetchMovies()).isEmpty());
    // Only the successful opening counts, so one failure and one success give 1.
    EXPECT_EQ(db.openCount(), 1);
}

TEST_F(SchemaTest, FileThatIsNotADatabaseIsKeptAsItWasBesideAFreshOne)
{
    // Not overwritten, not deleted: set aside unchanged, and a fresh file
    // takes its place (history_db_damage_test.cpp has the whole story).
    const QByteArray content(4096, 'x');
    {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    HistoryDb db(file());
    waitTask(db.database());
    const QStringList setAside =
        QDir(m_dir.path()).entryList({QStringLiteral("kivelo.db.damaged-*")}, QDir::Files);
    // Exactly one set-aside file lies beside the fresh one.
    ASSERT_EQ(setAside.size(), 1);
    EXPECT_EQ(readAll(file(setAside.first())), content);
    RawDb raw(file());
    // The fresh file is at the current schema version.
    EXPECT_EQ(raw.integer("PRAGMA user_version"), HistoryDb::schemaVersion);
}

TEST_F(SchemaTest, UnknownNegativeVersionIsRefused)
{
    {
        RawDb raw(file());
        raw.exec("CREATE TABLE history (x)");
        // SQLite keeps user_version as a signed 32-bit integer, so -3 can be stored.
        raw.exec("PRAGMA user_version = -3");
    }
    HistoryDb db(file());
    // The version is refused with its number in the message, and the file keeps both its version
    // and its single table.
    expectDbError(db.database(), {"unknown schema version -3"});
    RawDb raw(file());
    EXPECT_EQ(raw.integer("PRAGMA user_version"), -3);
    EXPECT_EQ(raw.tables(), QStringList{"history"});
}

// --- Default file in the documents folder -------------------------------------------

// Where the platform says the documents folder is, whether or not it exists.
class FixedKnownFolders final : public KnownFolders
{
public:
    // Answers only documents(); downloads and applicationSupport are empty.
    explicit FixedKnownFolders(QString documents) : m_documents(std::move(documents)) {}
    QString documents() const override { return m_documents; }
    QString downloads() const override { return {}; }
    QString applicationSupport() const override { return {}; }

private:
    QString m_documents;
};

class DocumentsFolderTest : public TempDirTest
{
protected:
    void SetUp() override
    {
        // Installs the fake folders before each test; TearDown clears them again.
        KnownFolders::set(std::make_unique<FixedKnownFolders>(documents()));
        // HOME and XDG_CONFIG_HOME are saved and pointed into the temp folder. Any file the code
        // makes under the user's home therefore lands there and can be checked.
        m_home = qgetenv("HOME");
        m_config = qgetenv("XDG_CONFIG_HOME");
        QDir(m_dir.path()).mkpath("home");
        qputenv("HOME", QDir(m_dir.path()).filePath("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", QDir(m_dir.path()).filePath("home/.config").toUtf8());
    }
    void TearDown() override
    {
        KnownFolders::set(nullptr);
        qputenv("HOME", m_home);
        // An empty saved value is restored by unsetting the variable.
        if (m_config.isEmpty())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", m_config);
    }
    // The documents folder inside the fake home is not created by SetUp, so each test chooses
    // whether it exists.
    QString documents() const { return QDir(m_dir.path()).filePath("home/Documents"); }

    QByteArray m_home;
    QByteArray m_config;
};

TEST_F(DocumentsFolderTest, MissingDocumentsFolderFailsAndCreatesNothing)
{
    HistoryDb db;
    // With no documents folder, opening through the default constructor fails and says why.
    expectDbError(db.database(), {"documents folder"});
    // The fake home stays empty, hidden entries included, so nothing such as a config folder was
    // created.
    EXPECT_EQ(QDir(QDir(m_dir.path()).filePath("home"))
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList());
}

TEST_F(DocumentsFolderTest, FileIsMadeInTheDocumentsFolder)
{
    ASSERT_TRUE(QDir().mkpath(documents()));
    HistoryDb db;
    waitTask(db.database());
    EXPECT_TRUE(QFileInfo::exists(QDir(documents()).filePath("kivelo.db")));
    // defaultPath gives the file in the documents folder with native separators.
    EXPECT_EQ(HistoryDb::defaultPath(),
              QDir::toNativeSeparators(QDir(documents()).filePath("kivelo.db")));
}

TEST_F(DocumentsFolderTest, TestsCanRedirectTheDefaultFile)
{
    HistoryDb::setDefaultPathForTesting(file("elsewhere.db"));
    HistoryDb db;
    waitTask(db.database());
    // An empty path ends the redirection.
    HistoryDb::setDefaultPathForTesting({});
    EXPECT_TRUE(QFileInfo::exists(file("elsewhere.db")));
    EXPECT_THROW(HistoryDb::defaultPath(), DbError); // documents folder is missing again
}

// --- Concurrent first use -------------------------------------------------------------

TEST_F(SchemaTest, ConcurrentFirstCallersShareOneOpening)
{
    HistoryDb db(file());
    // Tasks start at once and wait for the opening the first of them began.
    auto a = db.database();
    auto b = db.fetchMovies();
    auto c = db.fetchHistory();
    auto d = db.isFavorite("k");
    auto e = db.database();
    waitTask(std::move(a));
    EXPECT_TRUE(waitTask(std::move(b)).isEmpty());
    EXPECT_TRUE(waitTask(std::move(c)).isEmpty());
    EXPECT_FALSE(waitTask(std::move(d)));
    waitTask(std::move(e));
    EXPECT_EQ(db.openCount(), 1);
}

TEST_F(SchemaTest, ConcurrentCallersAllSeeTheOpeningFailure)
{
    buildOldFile(file(), 5);
    {
        RawDb raw(file());
        // A version 5 file that already has a search_history table makes the step creating it
        // fail.
        raw.exec("CREATE TABLE search_history (x)");
    }
    HistoryDb db(file());
    auto a = db.database();
    auto b = db.fetchMovies();
    // Both the task that started the opening and one waiting on it receive the same error.
    expectDbError(std::move(a), {"CREATE TABLE search_history"});
    expectDbError(std::move(b), {"CREATE TABLE search_history"});
    EXPECT_EQ(db.openCount(), 0);
}

TEST_F(SchemaTest, OperationsWaitingForTheOpeningEndWhenTheDatabaseGoes)
{
    auto db = std::make_unique<HistoryDb>(file());
    auto read = db->fetchHistory();
    // This write is queued behind the opening, like the read above it.
    auto write = db->insertSearchQuery(QStringLiteral("dune"));
    db.reset(); // runs the opening it finds queued and closes the file
    // Waiting tasks end with an error that mentions closed.
    expectDbError(std::move(read), {"closed"});
    expectDbError(std::move(write), {"closed"});
    // Nothing ran on the file after the opening.
    RawDb raw(file());
    // The table exists, so the opening did run, but the queued insert did not.
    EXPECT_EQ(raw.integer("SELECT count(*) FROM search_history"), 0);
}

} // namespace
