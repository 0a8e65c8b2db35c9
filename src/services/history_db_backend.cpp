// The worker side of HistoryDb: the schema and its upgrades, opening the file,
// and the steps that take more than one statement. Replacing a damaged file is
// in history_db_damage.cpp.
#include "services/history_db_backend.h"

#include "models/text_form.h"
#include "services/db_connection.h"
#include "services/movie_batches.h"

#include <QDateTime>
#include <QSet>
#include <chrono>
#include <span>
#include <sqlite3.h>

namespace kivelo {

namespace {

// --- Schema at version 7 ------------------------------------------------------

constexpr const char *createHistory = "CREATE TABLE history ("
                                      "movie_key TEXT PRIMARY KEY, "
                                      "title TEXT NOT NULL, "
                                      "poster TEXT NOT NULL, "
                                      "year TEXT NOT NULL, "
                                      "duration TEXT NOT NULL, "
                                      "genres TEXT NOT NULL, "
                                      "played_at INTEGER NOT NULL, "
                                      "last_position INTEGER NOT NULL DEFAULT 0)";

constexpr const char *addHistoryLastPosition =
    "ALTER TABLE history ADD COLUMN last_position INTEGER NOT NULL DEFAULT 0";

constexpr const char *createFavorites = "CREATE TABLE favorites ("
                                        "movie_key TEXT PRIMARY KEY, "
                                        "title TEXT NOT NULL, "
                                        "poster TEXT NOT NULL, "
                                        "year TEXT NOT NULL, "
                                        "duration TEXT NOT NULL, "
                                        "genres TEXT NOT NULL, "
                                        "movie_type TEXT NOT NULL, "
                                        "added_at INTEGER NOT NULL)";

constexpr const char *createTvProgress = "CREATE TABLE tv_progress ("
                                         "show_key TEXT PRIMARY KEY, "
                                         "season_number INTEGER NOT NULL, "
                                         "episode_number INTEGER NOT NULL, "
                                         "position_ms INTEGER NOT NULL, "
                                         "updated_at INTEGER NOT NULL)";

constexpr const char *createMovies = "CREATE TABLE movies ("
                                     "key_id TEXT PRIMARY KEY, "
                                     "is_tv INTEGER NOT NULL, "
                                     "banner TEXT NOT NULL, "
                                     "description TEXT NOT NULL, "
                                     "duration TEXT NOT NULL, "
                                     "imdb_url TEXT NOT NULL, "
                                     "info TEXT NOT NULL, "
                                     "link TEXT NOT NULL, "
                                     "name TEXT NOT NULL, "
                                     "poster TEXT NOT NULL, "
                                     "rating REAL NOT NULL, "
                                     "tmdb_id TEXT NOT NULL, "
                                     "trailer TEXT NOT NULL, "
                                     "views INTEGER NOT NULL, "
                                     "year TEXT NOT NULL, "
                                     "movie_type TEXT NOT NULL, "
                                     "season_key TEXT NOT NULL, "
                                     "created_at INTEGER NOT NULL)";

constexpr const char *createMetadata = "CREATE TABLE metadata ("
                                       "key TEXT PRIMARY KEY, "
                                       "value TEXT NOT NULL)";

constexpr const char *createSearchHistory = "CREATE TABLE search_history ("
                                            "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                            "query TEXT NOT NULL, "
                                            "searched_at INTEGER NOT NULL)";

constexpr const char *createReportIssues = "CREATE TABLE report_issues ("
                                           "id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                           "movie_key TEXT NOT NULL, "
                                           "issue TEXT NOT NULL, "
                                           "created_at INTEGER NOT NULL)";

/// One upgrade step: run when the file's old version is below `below`.
struct UpgradeStep
{
    int below;
    const char *sql;
};

constexpr UpgradeStep upgradeSteps[] = {
    {2, addHistoryLastPosition}, {3, createFavorites}, {4, createTvProgress},
    {5, createMovies},           {5, createMetadata},  {6, createSearchHistory},
    {7, createReportIssues},
};

constexpr const char *creationSteps[] = {
    createHistory,  createFavorites,     createTvProgress,   createMovies,
    createMetadata, createSearchHistory, createReportIssues,
};

const QString createdAtMigratedKey = QStringLiteral("created_at_migrated");

constexpr const char *selectMetadata = "SELECT value FROM metadata WHERE key = ?1 LIMIT 1";
constexpr const char *replaceMetadata =
    "INSERT OR REPLACE INTO metadata (key, value) VALUES (?1, ?2)";

constexpr int recentSearchLimit = 5;

/// INSERT OR REPLACE into `movies` over Movie::dbColumns() plus created_at.
/// The column names are the program's own constants, never outside input.
const QByteArray &upsertMovieSql()
{
    static const QByteArray sql = [] {
        const QStringList &columns = Movie::dbColumns();
        QByteArray names;
        QByteArray params;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            names += columns.at(i).toLatin1() + ", ";
            params += '?' + QByteArray::number(i + 1) + ", ";
        }
        names += "created_at";
        params += '?' + QByteArray::number(columns.size() + 1);
        return "INSERT OR REPLACE INTO movies (" + names + ") VALUES (" + params + ")";
    }();
    return sql;
}

} // namespace

/// A decimal text as an integer; 0 when it is not one.
qint64 decimalOrZero(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? value : 0;
}

std::optional<QString> readMetadata(DbConnection &db, const QString &key)
{
    DbQuery q = db.query(selectMetadata);
    q.bindText(1, key);
    if (!q.next())
        return std::nullopt;
    return textForm(q.value(0));
}

void writeMetadata(DbConnection &db, const QString &key, const QString &value)
{
    DbQuery q = db.query(replaceMetadata);
    q.bindText(1, key).bindText(2, value);
    q.run();
}

void HistoryDb::Backend::open(const QString &path)
{
    std::unique_ptr<DbConnection> opened = DbConnection::open(path);
    // On any failure below `opened` goes out of scope and closes the file.
    try {
        // SQLite opens a file it may not write for reading only, and would
        // fail only at the first write: say so now, before anything is shown.
        if (opened->isReadOnly())
            throw DbError(QStringLiteral("The database file \"%1\" is read-only").arg(path), {},
                          SQLITE_READONLY);
        configure(*opened);
        // A cheap look at the whole schema, so a file whose schema cannot be
        // read is found here rather than by the first screen; damage further
        // in shows in the statement that meets it.
        opened->integerOf("SELECT count(*) FROM sqlite_schema");
        migrate(*opened);
    } catch (const DbError &error) {
        // Closed as found: a damaged file is set aside without its log
        // copied into it.
        if (error.isDamage())
            opened->skipCheckpointOnClose();
        throw;
    }
    connection = std::move(opened);
}

void HistoryDb::Backend::configure(DbConnection &db)
{
    // Another process (a second copy of the program) may hold the write lock
    // for a moment; wait for it instead of failing at once.
    db.exec("PRAGMA busy_timeout = 5000");

    // Durability. Write-ahead logging: a commit appends to the -wal file, so a
    // process killed at any moment leaves either the last committed state or
    // the one before it, never a torn table, and readers never block the
    // writer. synchronous=FULL syncs the log at every commit, so a committed
    // history row, favourite or progress save also survives a power cut or an
    // operating-system crash (NORMAL would only guard against process death).
    // Commits are few (a catalogue store is one transaction; progress is
    // saved every 15 s), so the extra sync costs nothing the user notices.
    // An in-memory database answers "memory" and keeps it.
    const QString mode = db.textOf("PRAGMA journal_mode = WAL");
    if (mode.compare(u"wal", Qt::CaseInsensitive) != 0)
        qCDebug(lcKiveloDb) << "journal mode is" << mode;
    db.exec("PRAGMA synchronous = FULL");
    // Keep the log from staying large after a big catalogue store.
    db.exec("PRAGMA journal_size_limit = 8388608");
    // The schema is data from a file: do not let it run functions with side effects.
    db.exec("PRAGMA trusted_schema = OFF");
}

void HistoryDb::Backend::migrate(DbConnection &db)
{
    if (db.integerOf("PRAGMA user_version") == schemaVersion)
        return;

    DbTransaction transaction(db, DbTransaction::Kind::Exclusive);
    // Read again under the lock: another process may have upgraded meanwhile.
    const qint64 version = db.integerOf("PRAGMA user_version");
    if (version < 0) {
        // No version of this program ever wrote a negative version: this is
        // not our file, so leave it exactly as it is.
        throw DbError(QStringLiteral("The database has an unknown schema version %1").arg(version));
    }
    if (version == 0) {
        for (const char *sql : creationSteps)
            db.exec(sql);
    } else if (version < schemaVersion) {
        for (const UpgradeStep &step : upgradeSteps) {
            if (version < step.below)
                db.exec(step.sql);
        }
    }
    // A newer version (written by a later program) runs no step and is marked
    // with this program's version. PRAGMA takes no bound parameters.
    db.exec(("PRAGMA user_version = " + std::to_string(schemaVersion)).c_str());
    transaction.commit();
}

void HistoryDb::Backend::ensureFirstOpen(qint64 now)
{
    DbConnection &db = this->db();
    DbTransaction transaction(db, DbTransaction::Kind::Immediate);
    // Called before every catalogue read; the cached list stays valid unless
    // this call actually changes something.
    const qint64 changesBefore = sqlite3_total_changes64(db.handle());

    // OR IGNORE: the first writer wins, also against another connection that
    // raced us here; the time of the first open is never overwritten.
    {
        DbQuery q = db.query("INSERT OR IGNORE INTO metadata (key, value) VALUES (?1, ?2)");
        q.bindText(1, firstOpenKey).bindText(2, QString::number(now));
        q.run();
    }
    const QString firstOpen = readMetadata(db, firstOpenKey).value_or(QString());

    if (readMetadata(db, createdAtMigratedKey) != QStringLiteral("1")) {
        const qint64 firstOpenMillis = decimalOrZero(firstOpen);
        // An unreadable first-open time writes nothing, so the reset is tried again.
        if (firstOpenMillis > 0) {
            DbQuery q = db.query("UPDATE movies SET created_at = ?1");
            q.bindInteger(1, firstOpenMillis);
            q.run();
            writeMetadata(db, createdAtMigratedKey, QStringLiteral("1"));
        }
    }
    if (sqlite3_total_changes64(db.handle()) != changesBefore)
        dropMoviesCache();
    transaction.commit();
}

void HistoryDb::Backend::upsertMovies(const QList<Movie> &movies, qint64 now)
{
    QList<Movie> taken = movies;
    storeMovies(taken, nullptr, now);
}

void HistoryDb::Backend::storeMovies(QList<Movie> &taken, MovieBatches *batches, qint64 now)
{
    using Clock = std::chrono::steady_clock;
    CatalogueFillTimes *times = batches ? batches->times() : nullptr;
    const Clock::time_point began = Clock::now();

    DbConnection &db = this->db();
    // Taken out first, so that any failure below leaves no cached list behind.
    std::optional<QList<Movie>> cache = std::exchange(moviesCache, std::nullopt);
    // A whole catalogue's rows and key index outgrow SQLite's usual page
    // cache of 2 MB many times over: pages would be written to the log and
    // read back again and again before the commit. A larger cache for the
    // store alone writes each page about once; it is given back afterwards.
    // PRAGMA takes no bound parameters; the value is SQLite's own number.
    const std::string usualCache =
        "PRAGMA cache_size = " + std::to_string(db.integerOf("PRAGMA cache_size"));
    db.exec("PRAGMA cache_size = -16384");
    struct RestoreCache
    {
        DbConnection &db;
        const std::string &sql;
        ~RestoreCache()
        {
            try {
                db.exec(sql.c_str());
                sqlite3_db_release_memory(db.handle());
            } catch (const DbError &error) {
                qCWarning(lcKiveloDb) << "restoring the page cache failed:" << error.message();
            }
        }
    } restoreCache{db, usualCache};
    // IMMEDIATE: the stored times read below cannot change before the writes.
    DbTransaction transaction(db, DbTransaction::Kind::Immediate);

    const bool wasEmpty = db.integerOf("SELECT NOT EXISTS (SELECT 1 FROM movies)") != 0;
    const qint64 firstOpen = decimalOrZero(readMetadata(db, firstOpenKey).value_or(QString()));
    // A later "data" member of the document voids the titles written before
    // it: they are undone back to here, inside the one transaction.
    if (batches)
        db.exec("SAVEPOINT catalogue_titles");

    DbQuery stored = db.query("SELECT created_at FROM movies WHERE key_id = ?1");
    DbQuery insert = db.query(upsertMovieSql().constData());
    const int createdAtIndex = int(Movie::dbColumns().size()) + 1;
    DbRowBinder binder;
    QList<qint64> storedCreatedAt;
    storedCreatedAt.reserve(taken.size());

    const auto write = [&](std::span<const Movie> movies) {
        for (const Movie &movie : movies) {
            qint64 createdAt = Movie::keyTimestampMillis(movie.keyId);
            if (createdAt <= 0) {
                // A title keeps its first-seen time across syncs. Looking each key
                // up inside this transaction gives the same answer as a map read
                // before it (every new title of one call gets the same time).
                bool found = false;
                if (!wasEmpty) {
                    stored.bindText(1, movie.keyId);
                    if (stored.next()) {
                        createdAt = stored.integer(0);
                        found = true;
                    }
                    stored.reset();
                }
                if (!found)
                    createdAt = wasEmpty && firstOpen > 0 ? firstOpen : now;
            }

            binder.bindRecord(insert, movie);
            insert.bindInteger(createdAtIndex, createdAt);
            insert.run();
            insert.reset();
            storedCreatedAt.append(createdAt);
        }
    };

    // What an earlier run took (one on a file since replaced) goes first.
    write(std::span(taken.constData(), size_t(taken.size())));
    while (batches) {
        MovieBatches::Step step = batches->next();
        if (step.kind == MovieBatches::Step::End)
            break;
        if (step.kind == MovieBatches::Step::Restart) {
            db.exec("ROLLBACK TO catalogue_titles");
            taken.clear();
            storedCreatedAt.clear();
            continue;
        }
        // Kept before it is written, so that a run again has every title.
        const qsizetype from = taken.size();
        if (taken.isEmpty())
            taken = std::move(step.titles);
        else
            taken.append(std::move(step.titles));
        write(std::span(taken.constData() + from, size_t(taken.size() - from)));
    }
    const qint64 dataVersion = db.integerOf("PRAGMA data_version");
    const Clock::time_point committing = Clock::now();
    {
        // A whole catalogue fills the log with tens of megabytes; copying them
        // into the file at once would keep the titles from the screens for
        // that long. The copy is left to the next commit (or the close): the
        // log is synced at this commit all the same, so nothing is less safe.
        // SQLite's own setting, which every other commit keeps.
        static constexpr const char *restoreSql = "PRAGMA wal_autocheckpoint = 1000";
        db.exec("PRAGMA wal_autocheckpoint = 0");
        struct RestoreCheckpoints
        {
            DbConnection &db;
            ~RestoreCheckpoints()
            {
                try {
                    db.exec(restoreSql);
                } catch (const DbError &error) {
                    qCWarning(lcKiveloDb) << "restoring log checkpoints failed:" << error.message();
                }
            }
        } restore{db};
        transaction.commit();
    }
    if (times) {
        times->storeNs = std::chrono::nanoseconds(committing - began).count();
        times->commitNs = std::chrono::nanoseconds(Clock::now() - committing).count();
    }

    // Bring the cached list up to date instead of reading every title again:
    // the stored rows of this call replace their keys and go last, in the
    // order of each key's last occurrence, as the table now holds them.
    QList<Movie> movies = std::exchange(taken, {});
    if (!cache || moviesCacheVersion != dataVersion)
        return;
    QHash<QString, qsizetype> lastOccurrence;
    lastOccurrence.reserve(movies.size());
    for (qsizetype i = 0; i < movies.size(); ++i)
        lastOccurrence.insert(movies[i].keyId, i);
    QList<Movie> updated;
    updated.reserve(cache->size() + lastOccurrence.size());
    for (const Movie &m : std::as_const(*cache)) {
        if (!lastOccurrence.contains(m.keyId))
            updated.append(m);
    }
    cache.reset();
    for (qsizetype i = 0; i < movies.size(); ++i) {
        if (lastOccurrence.value(movies[i].keyId) != i)
            continue;
        Movie &m = movies[i];
        m.createdAt = firstOpen > 0 && storedCreatedAt[i] == firstOpen ? 0 : storedCreatedAt[i];
        updated.append(std::move(m));
    }
    moviesCache = std::move(updated);
}

QList<Movie> HistoryDb::Backend::fetchMovies()
{
    DbConnection &db = this->db();
    // One read transaction: the first-open time and the rows are one snapshot.
    db.exec("BEGIN");
    struct EndRead
    {
        DbConnection &db;
        ~EndRead()
        {
            if (db.inTransaction()) {
                try {
                    db.exec("COMMIT");
                } catch (const DbError &error) {
                    qCWarning(lcKiveloDb) << "ending a read failed:" << error.message();
                }
            }
        }
    } endRead{db};

    const qint64 dataVersion = db.integerOf("PRAGMA data_version");
    if (moviesCache && moviesCacheVersion == dataVersion)
        return *moviesCache;

    const qint64 firstOpen = decimalOrZero(readMetadata(db, firstOpenKey).value_or(QString()));

    DbQuery q = db.query("SELECT * FROM movies");
    const DbRow::Columns columns = q.columns();
    const int count = int(columns->size());
    const int createdAtColumn = int(columns->indexOf(QStringLiteral("created_at")));

    // Sized up front: growing a list of 100,000 titles would copy each one again.
    QList<Movie> movies;
    movies.reserve(db.integerOf("SELECT COUNT(*) FROM movies"));
    RepeatedTexts repeated;
    while (q.next()) {
        QVector<QVariant> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values.append(q.value(i));
        // A title present from the start shows no "added" time.
        if (firstOpen > 0 && createdAtColumn >= 0 && !q.isNull(createdAtColumn) &&
            q.integer(createdAtColumn) == firstOpen)
            values[createdAtColumn] = qint64(0);
        Movie movie = Movie::fromDb(DbRow(columns, std::move(values)));
        repeated.share(movie);
        movies.append(std::move(movie));
    }
    moviesCache = movies;
    moviesCacheVersion = dataVersion;
    return movies;
}

QStringList HistoryDb::Backend::fetchRecentSearchQueries()
{
    DbConnection &db = this->db();
    const qint64 clearedAt = decimalOrZero(readMetadata(db, searchClearedKey).value_or(QString()));

    // Newest first; among searches of the same millisecond the later-stored one.
    DbQuery q = db.query("SELECT query FROM search_history WHERE IFNULL(searched_at, 0) > ?1 "
                         "ORDER BY searched_at DESC, id DESC");
    q.bindInteger(1, clearedAt);
    QStringList result;
    QSet<QString> seen;
    while (result.size() < recentSearchLimit && q.next()) {
        const QString query = textForm(q.value(0)).trimmed();
        if (query.isEmpty())
            continue;
        const QString folded = query.toLower();
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        result.append(query);
    }
    return result;
}

} // namespace kivelo
