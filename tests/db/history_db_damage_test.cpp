// A database file that SQLite cannot read is set aside under a dated name,
// never deleted, and replaced by a fresh one holding the user's rows that can
// still be read; the user hears of it once. A file that cannot be written is
// an error that says so.

#include "db_test_support.h"
#include "services/db_recovery.h"
#include "services/history_db.h"
#include "support/file_access.h"
#include "support/file_bytes.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <functional>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Sixty favourites and sixty history rows, each with a 150-dot padded title, make these tables
// span several leaf pages, as garbleMiddleLeaf requires (at least three). The larger catalogue
// fills most of the file after them.
constexpr int favouriteCount = 60;
constexpr int historyCount = 60;
constexpr int catalogueSize = 1500;
// 2026-12-17 16:35:00 local time: the set-aside name comes from the clock.
const qint64 fixedNow = QDateTime(QDate(2026, 12, 17), QTime(16, 35)).toMSecsSinceEpoch();

// The same seed always gives the same bytes. Tests therefore compare a set-aside file with a
// second call using that seed instead of keeping a copy: seed 23 with 70 KiB regenerates the
// RandomBytes case exactly.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    for (char &b : bytes)
        b = char(generator.bounded(256));
    return bytes;
}

QString padded(const QString &text)
{
    // Long enough that a table spreads over several pages.
    return text + QString(150, u'.');
}

// The number is zero-padded to three digits so that string order equals numeric order. fav-007
// sorts before fav-010, whereas fav-7 would sort after fav-10; keys() sorts what it reads and
// compares it with allKeys, which relies on this.
QString favouriteKey(int i)
{
    return QStringLiteral("fav-%1").arg(i, 3, 10, QLatin1Char('0'));
}
QString historyKey(int i)
{
    return QStringLiteral("hist-%1").arg(i, 3, 10, QLatin1Char('0'));
}

// Builds key(0) to key(count - 1) in ascending order. Because of the padding, this is already the
// sorted order that keys() returns.
QStringList allKeys(QString (*key)(int), int count)
{
    QStringList keys;
    for (int i = 0; i < count; ++i)
        keys << key(i);
    return keys;
}

/// A database as a user leaves it: favourites and history first (so their
/// pages lie at the start of the file), then a large catalogue. Closed cleanly.
void buildUserDatabase(const QString &path)
{
    HistoryDb db(path);
    // The fixed clock makes every time-stamped column predictable. Each write is awaited before
    // the next, so the tables are filled in the order written here.
    db.setClock([] { return fixedNow; });
    for (int i = 0; i < favouriteCount; ++i)
        waitTask(db.upsertFavorite(FavoriteEntry{favouriteKey(i), padded("Favourite"), "/p.jpg",
                                                 "2020", "1h", "Drama", "movie", 1000 + i}));
    for (int i = 0; i < historyCount; ++i)
        waitTask(db.upsertHistory(HistoryEntry{historyKey(i), padded("Played"), "/p.jpg", "2020",
                                               "1h", "Drama", 2000 + i, 500}));
    // One TV progress row, one search query and the first-open mark are stored so the damage test
    // can check that tables other than favourites and history reach the fresh file.
    waitTask(db.upsertTvProgress(TvProgressEntry{"show", 1, 2, 3000, 4000}));
    waitTask(db.insertSearchQuery("batman"));
    waitTask(db.ensureFirstOpen());
    QList<Movie> catalogue;
    for (int i = 0; i < catalogueSize; ++i) {
        Movie m = movie(QStringLiteral("title-%1").arg(i));
        m.description = padded(QStringLiteral("A story"));
        catalogue << m;
    }
    // The whole catalogue goes in one upsertMovies call after the user's tables, so its pages
    // follow theirs in the file.
    waitTask(db.upsertMovies(catalogue));
}

// Reads `size` bytes starting at `at`, most significant first, as the SQLite file format stores
// integers. For example, bytes 0x01 0x02 with size 2 give 258.
quint32 bigEndian(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    for (int i = 0; i < size; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

/// The leaf pages of a table's b-tree, left to right, read from the file.
QList<int> leafPages(const QByteArray &file, int pageSize, int page)
{
    // Pages are numbered from 1, so page N starts at (N - 1) * pageSize. Page 1 also holds the
    // 100-byte database header before its b-tree header.
    const qsizetype start = qsizetype(page - 1) * pageSize;
    const qsizetype header = start + (page == 1 ? 100 : 0);
    // A page number past the end of the file, as a truncated file can have, gives no leaves.
    if (header >= file.size())
        return {};
    // In the SQLite file format, 0x0D marks a leaf table b-tree page and 0x05 an interior one. Any
    // other byte, such as an index page or garbage, ends the walk for that branch.
    const quint8 type = quint8(file.at(header));
    if (type == 0x0D)
        return {page};
    if (type != 0x05)
        return {};
    QList<int> leaves;
    // The cell count sits at offset 3 of the page header as two bytes. An interior header is 12
    // bytes long, so the two-byte cell pointers, offsets from the page start, begin at header +
    // 12.
    const int cells = int(bigEndian(file, header + 3, 2));
    for (int i = 0; i < cells; ++i) {
        const qsizetype cell = start + bigEndian(file, header + 12 + 2 * i, 2);
        // Each interior cell begins with the four-byte page number of its left child, whose leaves
        // hold keys up to that cell's key.
        leaves += leafPages(file, pageSize, int(bigEndian(file, cell, 4)));
    }
    // The right-most child, stored at header offset 8, comes last, so the list runs left to right
    // in key order.
    leaves += leafPages(file, pageSize, int(bigEndian(file, header + 8, 4)));
    return leaves;
}

/// Overwrites with garbage the middle leaf page of `table`.
void garbleMiddleLeaf(const QString &path, const char *table)
{
    int pageSize = 0;
    int root = 0;
    {
        // The connection is scoped so that it is closed before the file's bytes are read and
        // rewritten behind SQLite's back.
        RawDb raw(path);
        pageSize = int(raw.integer("PRAGMA page_size"));
        // The table's root page is looked up in sqlite_master so the walk starts at that table's
        // b-tree.
        root = int(raw.integer(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") +
                               table + "'"));
    }
    QByteArray bytes = readAll(path);
    const QList<int> leaves = leafPages(bytes, pageSize, root);
    // A failed ASSERT only returns from this function; callers check HasFatalFailure afterwards.
    ASSERT_GE(leaves.size(), 3) << table << " should span several pages";
    // Taking the middle leaf, for example index 2 of five, leaves the first and last leaves
    // intact. Rows on both sides of the damage can then still be read, which is what Kept::Some
    // expects for favourites.
    const int page = leaves.at(leaves.size() / 2);
    // The whole page, from byte (page - 1) * pageSize, becomes one repeated byte; the file keeps
    // its length.
    bytes.replace(qsizetype(page - 1) * pageSize, pageSize, QByteArray(pageSize, char(0xA5)));
    writeAll(path, bytes);
}

// AtOpen means opening itself finds the damage. ByALaterStatement means opening succeeds and only
// a statement that reads the garbled page meets it.
enum class Found { AtOpen, ByALaterStatement };

/// How much of the user's favourites survive the damage.
enum class Kept { Nothing, All, Some };

// One damage scenario: how the file is spoiled, when the program should notice, what to run to
// meet the damage, and how much of favourites and history must survive.
struct DamageCase
{
    const char *name;
    // Writes the spoiled file at the path. It may fail an ASSERT inside a helper, which the test
    // detects with HasFatalFailure.
    std::function<void(const QString &path)> damage;
    Found found;
    /// The statement that meets the damage, when opening does not.
    std::function<void(HistoryDb &)> laterStatement;
    Kept favourites;
    Kept history;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

const DamageCase damageCases[] = {
    {"RandomBytes",
     [](const QString &path) { writeAll(path, randomBytes(70 * 1024, 23)); },
     Found::AtOpen,
     {},
     Kept::Nothing,
     Kept::Nothing},
    {"CutAtHalfItsPages",
     [](const QString &path) {
         // Keeps half the pages, rounded down to whole 4096-byte pages: a 41-page file keeps 20
         // pages (81920 bytes). The user's tables were written first, so their pages lie in that
         // half and are kept in full.
         buildUserDatabase(path);
         QByteArray bytes = readAll(path);
         const int pageSize = 4096;
         bytes.truncate((bytes.size() / pageSize / 2) * pageSize);
         writeAll(path, bytes);
     },
     Found::AtOpen,
     {},
     Kept::All,
     Kept::All},
    {"CataloguePageGarbled",
     [](const QString &path) {
         // Only a catalogue page is spoiled, so both user tables survive whole while the catalogue
         // is not carried over.
         buildUserDatabase(path);
         garbleMiddleLeaf(path, "movies");
     },
     Found::ByALaterStatement,
     [](HistoryDb &db) {
         // The catalogue starts again empty, to be filled by the next sync.
         EXPECT_TRUE(waitTask(db.fetchMovies()).isEmpty());
     },
     Kept::All, Kept::All},
    {"FavouritesPageGarbled",
     [](const QString &path) {
         buildUserDatabase(path);
         garbleMiddleLeaf(path, "favorites");
     },
     Found::ByALaterStatement,
     [](HistoryDb &db) {
         // Answered from the fresh file: the favourites that could be read.
         const QList<FavoriteEntry> favourites = waitTask(db.fetchFavorites());
         // Strictly between none and all sixty: the garbled middle leaf lost some favourites, but
         // the pages before and after it were read.
         EXPECT_GT(favourites.size(), 0);
         EXPECT_LT(favourites.size(), favouriteCount);
     },
     Kept::Some, Kept::All},
};

class DamagedDatabaseTest : public TempDirTest, public ::testing::WithParamInterface<DamageCase>
{
protected:
    // DbIncidents is one shared instance, so each test first takes whatever earlier tests left in
    // it.
    void SetUp() override { DbIncidents::instance().take(); }

    // Reads through a separate raw connection and sorts the result, so it can be compared with
    // allKeys directly.
    QStringList keys(const QString &path, const char *table)
    {
        RawDb raw(path);
        QStringList result = raw.rows(std::string("SELECT movie_key FROM ") + table);
        result.sort();
        return result;
    }

    // Some means at least one key and fewer than all. Every key found must be one that was stored,
    // so invented rows do not pass.
    static void expectKept(Kept kept, const QStringList &found, const QStringList &all,
                           const char *what)
    {
        SCOPED_TRACE(what);
        switch (kept) {
        case Kept::Nothing:
            EXPECT_TRUE(found.isEmpty());
            break;
        case Kept::All:
            EXPECT_EQ(found, all);
            break;
        case Kept::Some:
            EXPECT_FALSE(found.isEmpty());
            EXPECT_LT(found.size(), all.size());
            for (const QString &key : found)
                EXPECT_TRUE(all.contains(key)) << key.toStdString();
            break;
        }
    }
};

TEST_P(DamagedDatabaseTest, IsSetAsideAndReplacedByAWorkingOneKeepingWhatCanBeRead)
{
    const DamageCase &c = GetParam();
    const QString path = file();
    c.damage(path);
    // Stops here if a helper's ASSERT failed while the file was being built or spoiled.
    ASSERT_FALSE(HasFatalFailure());
    // The spoiled bytes are kept to compare with the set-aside copy and, for late damage, with the
    // still untouched file.
    const QByteArray damaged = readAll(path);
    // Discards incidents raised while building the file, so only those of this opening are
    // counted.
    DbIncidents::instance().take();

    {
        HistoryDb db(path);
        db.setClock([] { return fixedNow; });
        // Forces the opening, which must not throw even though the file is damaged.
        ASSERT_NO_THROW(waitTask(db.database()));
        if (c.found == Found::ByALaterStatement) {
            // Opening looks no further than the schema: nothing happened yet.
            EXPECT_TRUE(DbIncidents::instance().take().isEmpty());
            EXPECT_EQ(readAll(path), damaged);
            ASSERT_NO_THROW(c.laterStatement(db));
        }

        const QList<DbIncident> incidents = DbIncidents::instance().take();
        // One damaged file gives exactly one incident.
        ASSERT_EQ(incidents.size(), 1);
        const DbIncident &incident = incidents.first();
        EXPECT_EQ(incident.kind, DbIncident::Kind::Damaged);
        EXPECT_EQ(incident.path, QDir::toNativeSeparators(path));

        // The old file, byte for byte, beside the new one under a dated name.
        EXPECT_EQ(incident.setAsidePath,
                  QDir::toNativeSeparators(path + ".damaged-20261217-163500"));
        EXPECT_EQ(readAll(incident.setAsidePath), damaged);

        // A working database: a catalogue is stored and read back, and
        // nothing is reported again.
        waitTask(db.ensureFirstOpen());
        // Storing and reading back two titles shows that the replacement file accepts writes, not
        // just opens.
        waitTask(db.upsertMovies({movie("new-1"), movie("new-2")}));
        QStringList stored;
        for (const Movie &m : waitTask(db.fetchMovies()))
            stored << m.keyId;
        EXPECT_EQ(stored, QStringList({"new-1", "new-2"}));
        EXPECT_TRUE(DbIncidents::instance().take().isEmpty());

        const QStringList favourites = keys(path, "favorites");
        const QStringList history = keys(path, "history");
        expectKept(c.favourites, favourites, allKeys(favouriteKey, favouriteCount), "favourites");
        expectKept(c.history, history, allKeys(historyKey, historyCount), "history");
        // The counts reported in the incident must match the rows actually found in the fresh
        // file.
        EXPECT_EQ(incident.kept.favorites, favourites.size());
        EXPECT_EQ(incident.kept.history, history.size());
        // Specific values are checked only when history is kept whole: entry 7's resume position
        // of 500 and the TV progress row that buildUserDatabase stored.
        if (c.history == Kept::All) {
            // The rows keep every column, and the other tables come along.
            EXPECT_EQ(waitTask(db.fetchByKey(historyKey(7)))->lastPosition, 500);
            EXPECT_EQ(incident.kept.tvProgress, 1);
            EXPECT_EQ(waitTask(db.fetchTvProgress("show"))->positionMs, 3000);
            EXPECT_EQ(waitTask(db.fetchRecentSearchQueries()), QStringList{"batman"});
        }
    }
    // Opened after HistoryDb is destroyed, to check the file on disk: the current schema version
    // and an integrity check that answers ok.
    RawDb fresh(path);
    EXPECT_EQ(fresh.integer("PRAGMA user_version"), HistoryDb::schemaVersion);
    EXPECT_EQ(fresh.text("PRAGMA integrity_check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedDatabaseTest, ::testing::ValuesIn(damageCases),
                         [](const auto &info) { return std::string(info.param.name); });

class SetAsideTest : public TempDirTest
{
protected:
    void SetUp() override { DbIncidents::instance().take(); }
};

TEST_F(SetAsideTest, AnEarlierSetAsideFileIsNeverReplaced)
{
    const QString path = file();
    QStringList setAside;
    // Two different damaged files at the same path are opened with the same clock second, so both
    // would get the same dated set-aside name.
    for (quint32 seed : {1u, 2u}) {
        writeAll(path, randomBytes(8 * 1024, seed));
        HistoryDb db(path);
        db.setClock([] { return fixedNow; }); // the same second both times
        waitTask(db.database());
        const QList<DbIncident> incidents = DbIncidents::instance().take();
        ASSERT_EQ(incidents.size(), 1);
        setAside << incidents.first().setAsidePath;
        EXPECT_EQ(readAll(setAside.last()), randomBytes(8 * 1024, seed));
    }
    // The second file gets a different name instead of overwriting the first, whose bytes are
    // still those of seed 1.
    EXPECT_NE(setAside.at(0), setAside.at(1));
    EXPECT_EQ(readAll(setAside.at(0)), randomBytes(8 * 1024, 1));
}

TEST_F(SetAsideTest, RowsOnlyInTheLogAreKeptAndTheLogIsSetAsideWithTheFile)
{
    const QString path = file();
    buildUserDatabase(path);
    {
        // A favourite committed to the log and not yet copied into the file,
        // as a process that ended abruptly leaves it.
        RawDb raw(path);
        // With checkpoint-on-close turned off and automatic checkpoints disabled, the inserted row
        // stays only in the -wal file when this connection closes.
        sqlite3_db_config(raw.handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        raw.exec("PRAGMA wal_autocheckpoint = 0");
        raw.exec("INSERT INTO favorites VALUES ('in-log', 't', 'p', 'y', 'd', 'g', 'movie', 9)");
    }
    ASSERT_TRUE(QFileInfo::exists(path + "-wal"));
    // The main file is garbled after the log is written, so both the catalogue damage and the
    // log-only favourite are present.
    garbleMiddleLeaf(path, "movies");
    const QByteArray damaged = readAll(path);
    const QByteArray log = readAll(path + "-wal");

    HistoryDb db(path);
    db.setClock([] { return fixedNow; });
    // Reading the catalogue meets the garbled page, which is what triggers the setting aside here.
    EXPECT_TRUE(waitTask(db.fetchMovies()).isEmpty());
    const QList<DbIncident> incidents = DbIncidents::instance().take();
    ASSERT_EQ(incidents.size(), 1);
    EXPECT_EQ(readAll(incidents.first().setAsidePath), damaged);
    // The log is set aside beside the file, byte for byte, under the same name plus -wal.
    EXPECT_EQ(readAll(incidents.first().setAsidePath + "-wal"), log);
    EXPECT_TRUE(waitTask(db.isFavorite("in-log")));
    // The sixty favourites from the file plus the one from the log make 61.
    EXPECT_EQ(incidents.first().kept.favorites, favouriteCount + 1);
}

// --- A file that cannot be written ------------------------------------------------------

struct UnwritableCase
{
    const char *name;
    /// Prepares the folder; returns what is made read-only (the folder or the file).
    std::function<QString(const QString &folder, const QString &path)> prepare;
};

void PrintTo(const UnwritableCase &c, std::ostream *os)
{
    *os << c.name;
}

// There are four ways to make the database unwritable: the first three lock the folder and the
// last locks only the file.
const UnwritableCase unwritableCases[] = {
    {"ReadOnlyFolderWithoutFile", [](const QString &folder, const QString &) { return folder; }},
    {"ReadOnlyFolderWithDamagedFile",
     [](const QString &folder, const QString &path) {
         // A damaged file in a read-only folder, which the test expects to be neither moved nor
         // replaced.
         writeAll(path, randomBytes(70 * 1024, 5));
         return folder;
     }},
    {"ReadOnlyFolderWithFile",
     [](const QString &folder, const QString &path) {
         buildUserDatabase(path);
         return folder;
     }},
    {"ReadOnlyFile",
     [](const QString &, const QString &path) {
         buildUserDatabase(path);
         return path;
     }},
};

class UnwritableDatabaseTest : public TempDirTest,
                               public ::testing::WithParamInterface<UnwritableCase>
{
protected:
    void SetUp() override { DbIncidents::instance().take(); }
};

TEST_P(UnwritableDatabaseTest, IsAClearErrorToldOnceAndNothingIsMovedOrDeleted)
{
    const QString path = file();
    // Receives the path to lock, either the temp folder or the database file.
    const QString locked = GetParam().prepare(m_dir.path(), path);
    ASSERT_FALSE(HasFatalFailure());
    // Snapshots of the file's bytes and the folder's file names, used afterwards to show that
    // nothing was changed, moved or deleted.
    const QByteArray before = readAll(path);
    const QStringList filesBefore = QDir(m_dir.path()).entryList(QDir::Files);

    ReadOnlyFor readOnly(locked);
    FileAccessAsOwner asOwner;
    if (!asOwner.held())
        GTEST_SKIP() << "permissions cannot be made to apply to this process";
    {
        HistoryDb db(path);
        db.setClock([] { return fixedNow; });
        // Two attempts, to show the incident is reported once however often the error is met.
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                waitTask(db.fetchFavorites());
                // Reaching this line means fetchFavorites returned normally.
                ADD_FAILURE() << "the database opened for writing";
            } catch (const DbUnwritableError &error) {
                EXPECT_EQ(error.path(), QDir::toNativeSeparators(path));
            } catch (const std::exception &e) {
                ADD_FAILURE() << "not told as unwritable: " << e.what();
            }
        }
    }
    // Told once, however often it is met.
    const QList<DbIncident> incidents = DbIncidents::instance().take();
    ASSERT_EQ(incidents.size(), 1);
    EXPECT_EQ(incidents.first().kind, DbIncident::Kind::Unwritable);
    EXPECT_EQ(incidents.first().path, QDir::toNativeSeparators(path));
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), filesBefore);
}

INSTANTIATE_TEST_SUITE_P(Unwritable, UnwritableDatabaseTest, ::testing::ValuesIn(unwritableCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
