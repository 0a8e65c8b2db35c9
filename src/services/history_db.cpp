#include "services/history_db.h"

#include "platform/platform.h"

#include "models/text_form.h"
#include "services/db_connection.h"
#include "services/db_recovery.h"
#include "services/db_worker.h"
#include "services/history_db_backend.h"
#include "services/movie_batches.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <chrono>
#include <qcoro/qcorofuture.h>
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

// --- Metadata keys --------------------------------------------------------------

const QString firstOpenKey = QStringLiteral("first_open");
const QString createdAtMigratedKey = QStringLiteral("created_at_migrated");
const QString searchClearedKey = QStringLiteral("search_recent_cleared_at");

constexpr const char *selectMetadata = "SELECT value FROM metadata WHERE key = ?1 LIMIT 1";
constexpr const char *replaceMetadata =
    "INSERT OR REPLACE INTO metadata (key, value) VALUES (?1, ?2)";

constexpr int recentSearchLimit = 5;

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

/// The row as a column map, for the entries' fromMap.
QVariantMap rowMap(const DbQuery &q)
{
    QVariantMap map;
    for (int i = 0, n = q.columnCount(); i < n; ++i)
        map.insert(q.columnName(i), q.value(i));
    return map;
}

template <typename Entry> QList<Entry> readEntries(DbQuery &q)
{
    QList<Entry> entries;
    while (q.next())
        entries.append(Entry::fromMap(rowMap(q)));
    return entries;
}

template <typename Entry> std::optional<Entry> readEntry(DbQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return Entry::fromMap(rowMap(q));
}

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

std::mutex defaultPathMutex;
QString defaultPathOverride;

} // namespace

// --- Worker side -----------------------------------------------------------------

// The worker-side state is declared in history_db_backend.h; replacing a damaged
// file is in history_db_damage.cpp.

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

template <typename Job>
auto HistoryDb::Backend::run(Job &job, qint64 now) -> std::invoke_result_t<Job, Backend &>
{
    try {
        // After a failed replacement nothing is open: try the file again.
        if (!connection && !path.isEmpty())
            openFile(now);
        return job(*this);
    } catch (const DbError &error) {
        if (!error.isDamage() || !canSetAside())
            fail(error);
        qCInfo(lcKiveloDb) << "the database is damaged, setting it aside:" << error.message();
    }
    try {
        recover(now);
        return job(*this);
    } catch (const DbError &error) {
        fail(error);
    }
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

// --- HistoryDb -------------------------------------------------------------------

HistoryDb &HistoryDb::instance()
{
    // Never torn down before exit; its destructor at exit finishes queued writes.
    static HistoryDb db;
    return db;
}

QString HistoryDb::defaultPath()
{
    {
        std::lock_guard lock(defaultPathMutex);
        if (!defaultPathOverride.isEmpty())
            return defaultPathOverride;
    }
    // The platform layer knows where the user's documents folder is.
    const QString documents = KnownFolders::current().documents();
    if (documents.isEmpty() || !QFileInfo(documents).isDir())
        throw DbError(QStringLiteral("The documents folder was not found"));
    return QDir::toNativeSeparators(QDir(documents).filePath(QStringLiteral("kivelo.db")));
}

void HistoryDb::setDefaultPathForTesting(const QString &path)
{
    std::lock_guard lock(defaultPathMutex);
    defaultPathOverride = path;
}

HistoryDb::HistoryDb(QString path)
    : m_path(std::move(path)), m_backend(std::make_unique<Backend>()),
      m_worker(std::make_unique<DbWorker>())
{
}

HistoryDb::~HistoryDb()
{
    // Close on the worker after everything queued before it, then stop the thread.
    m_worker->submit([backend = m_backend.get()] { backend->connection.reset(); });
    m_worker.reset();
}

void HistoryDb::setClock(Clock clock)
{
    m_clock = std::move(clock);
}

qint64 HistoryDb::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

void HistoryDb::openOnWorker(qint64 now)
{
    try {
        if (!m_backend->connection) {
            m_backend->path = m_path.isEmpty() ? defaultPath() : m_path;
            m_backend->openFile(now);
            ++m_openCount;
        }
    } catch (...) {
        std::lock_guard lock(m_openMutex);
        m_openState = OpenState::Closed;
        throw;
    }
    std::lock_guard lock(m_openMutex);
    m_openState = OpenState::Open;
}

QCoro::Task<> HistoryDb::database()
{
    QFuture<void> opening;
    {
        std::lock_guard lock(m_openMutex);
        if (m_openState == OpenState::Open)
            co_return;
        if (m_openState == OpenState::Closed) {
            m_openState = OpenState::Opening;
            m_opening = m_worker->submit([this, now = now()] { openOnWorker(now); });
        }
        opening = m_opening;
    }
    co_await opening;
}

// GCC 12 destroys a temporary twice when it lives across a co_await inside
// the same expression (a lambda with captures passed to the awaited call), so
// every operation builds its job first and awaits in a separate statement.
template <typename Job>
auto HistoryDb::onWorker(Job job) -> QCoro::Task<std::invoke_result_t<Job, Backend &>>
{
    using Result = std::invoke_result_t<Job, Backend &>;
    co_await database();
    QFuture<Result> future =
        m_worker->submit([backend = m_backend.get(), job = std::move(job), now = now()]() mutable {
            return backend->run(job, now);
        });
    // Awaited into a local: GCC 12 leaks the awaited frame when an exception
    // leaves a co_return expression.
    if constexpr (std::is_void_v<Result>) {
        co_await future;
    } else {
        Result result = co_await future;
        co_return result;
    }
}

QCoro::Task<std::optional<QString>> HistoryDb::fetchMetadata(QString key)
{
    return onWorker([key](Backend &b) { return readMetadata(b.db(), key); });
}

QCoro::Task<qint64> HistoryDb::fetchFirstOpenMillis()
{
    return onWorker([](Backend &b) {
        return decimalOrZero(readMetadata(b.db(), firstOpenKey).value_or(QString()));
    });
}

QCoro::Task<> HistoryDb::ensureFirstOpen()
{
    // The time of this call, not of when the database finished opening.
    return onWorker([now = now()](Backend &b) { b.ensureFirstOpen(now); });
}

QCoro::Task<QSet<QString>> HistoryDb::fetchMovieKeys()
{
    return onWorker([](Backend &b) {
        DbQuery q = b.db().query("SELECT key_id FROM movies");
        QSet<QString> keys;
        while (q.next()) {
            QString key = textForm(q.value(0));
            if (!key.isEmpty())
                keys.insert(std::move(key));
        }
        return keys;
    });
}

QCoro::Task<QHash<QString, qint64>> HistoryDb::fetchMovieCreatedAt()
{
    return onWorker([](Backend &b) {
        DbQuery q = b.db().query("SELECT key_id, created_at FROM movies");
        QHash<QString, qint64> createdAt;
        while (q.next())
            createdAt.insert(textForm(q.value(0)), q.integer(1));
        return createdAt;
    });
}

QCoro::Task<> HistoryDb::upsertMovies(QList<Movie> movies)
{
    return onWorker([movies = std::move(movies), now = now()](Backend &b) {
        if (!movies.isEmpty())
            b.upsertMovies(movies, now);
    });
}

QCoro::Task<> HistoryDb::storeMovieBatches(std::shared_ptr<MovieBatches> batches)
{
    // The titles taken so far, kept by the job: a run again on a replaced
    // file (see Backend::run) writes them first.
    auto job = [batches, taken = QList<Movie>(), now = now()](Backend &b) mutable {
        b.storeMovies(taken, batches.get(), now);
    };
    QCoro::Task<> storing = onWorker(std::move(job));
    try {
        co_await std::move(storing);
    } catch (...) {
        // The reading stops instead of reading on for nobody.
        batches->abandon();
        throw;
    }
}

QCoro::Task<QList<Movie>> HistoryDb::fetchMovies()
{
    return onWorker([](Backend &b) { return b.fetchMovies(); });
}

QCoro::Task<QList<HistoryEntry>> HistoryDb::fetchHistory()
{
    return onWorker([](Backend &b) {
        DbQuery q = b.db().query("SELECT * FROM history ORDER BY played_at DESC LIMIT 10");
        return readEntries<HistoryEntry>(q);
    });
}

QCoro::Task<std::optional<HistoryEntry>> HistoryDb::fetchByKey(QString movieKey)
{
    return onWorker([movieKey](Backend &b) {
        DbQuery q = b.db().query("SELECT * FROM history WHERE movie_key = ?1 LIMIT 1");
        q.bindText(1, movieKey);
        return readEntry<HistoryEntry>(q);
    });
}

QCoro::Task<> HistoryDb::upsertHistory(HistoryEntry entry)
{
    return onWorker([entry](Backend &b) {
        DbQuery q = b.db().query(
            "INSERT OR REPLACE INTO history (movie_key, title, poster, year, duration, genres, "
            "played_at, last_position) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        q.bindText(1, entry.movieKey)
            .bindText(2, entry.title)
            .bindText(3, entry.poster)
            .bindText(4, entry.year)
            .bindText(5, entry.duration)
            .bindText(6, entry.genres)
            .bindInteger(7, entry.playedAt)
            .bindInteger(8, entry.lastPosition);
        q.run();
    });
}

QCoro::Task<std::optional<TvProgressEntry>> HistoryDb::fetchTvProgress(QString showKey)
{
    return onWorker([showKey](Backend &b) {
        DbQuery q = b.db().query("SELECT * FROM tv_progress WHERE show_key = ?1 LIMIT 1");
        q.bindText(1, showKey);
        return readEntry<TvProgressEntry>(q);
    });
}

QCoro::Task<> HistoryDb::upsertTvProgress(TvProgressEntry entry)
{
    return onWorker([entry](Backend &b) {
        DbQuery q = b.db().query(
            "INSERT OR REPLACE INTO tv_progress (show_key, season_number, episode_number, "
            "position_ms, updated_at) VALUES (?1, ?2, ?3, ?4, ?5)");
        q.bindText(1, entry.showKey)
            .bindInteger(2, entry.seasonNumber)
            .bindInteger(3, entry.episodeNumber)
            .bindInteger(4, entry.positionMs)
            .bindInteger(5, entry.updatedAt);
        q.run();
    });
}

QCoro::Task<QList<FavoriteEntry>> HistoryDb::fetchFavorites()
{
    return onWorker([](Backend &b) {
        DbQuery q = b.db().query("SELECT * FROM favorites ORDER BY added_at DESC LIMIT 100");
        return readEntries<FavoriteEntry>(q);
    });
}

QCoro::Task<bool> HistoryDb::isFavorite(QString movieKey)
{
    return onWorker([movieKey](Backend &b) {
        DbQuery q = b.db().query("SELECT EXISTS (SELECT 1 FROM favorites WHERE movie_key = ?1)");
        q.bindText(1, movieKey);
        return q.next() && q.integer(0) != 0;
    });
}

QCoro::Task<> HistoryDb::upsertFavorite(FavoriteEntry entry)
{
    return onWorker([entry](Backend &b) {
        DbQuery q = b.db().query(
            "INSERT OR REPLACE INTO favorites (movie_key, title, poster, year, duration, genres, "
            "movie_type, added_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
        q.bindText(1, entry.movieKey)
            .bindText(2, entry.title)
            .bindText(3, entry.poster)
            .bindText(4, entry.year)
            .bindText(5, entry.duration)
            .bindText(6, entry.genres)
            .bindText(7, entry.movieType)
            .bindInteger(8, entry.addedAt);
        q.run();
    });
}

QCoro::Task<> HistoryDb::removeFavorite(QString movieKey)
{
    return onWorker([movieKey](Backend &b) {
        DbQuery q = b.db().query("DELETE FROM favorites WHERE movie_key = ?1");
        q.bindText(1, movieKey);
        q.run();
    });
}

QCoro::Task<> HistoryDb::insertSearchQuery(QString query)
{
    return onWorker([trimmed = query.trimmed(), now = now()](Backend &b) {
        if (trimmed.isEmpty())
            return;
        DbQuery q = b.db().query("INSERT INTO search_history (query, searched_at) VALUES (?1, ?2)");
        q.bindText(1, trimmed).bindInteger(2, now);
        q.run();
    });
}

QCoro::Task<QStringList> HistoryDb::fetchRecentSearchQueries()
{
    return onWorker([](Backend &b) { return b.fetchRecentSearchQueries(); });
}

QCoro::Task<> HistoryDb::clearRecentSearches()
{
    return onWorker([now = now()](Backend &b) {
        writeMetadata(b.db(), searchClearedKey, QString::number(now));
    });
}

QCoro::Task<> HistoryDb::insertReportIssue(QString movieKey, QString issue)
{
    return onWorker([movieKey, trimmed = issue.trimmed(), now = now()](Backend &b) {
        if (movieKey.isEmpty() || trimmed.isEmpty())
            return;
        DbQuery q = b.db().query(
            "INSERT INTO report_issues (movie_key, issue, created_at) VALUES (?1, ?2, ?3)");
        q.bindText(1, movieKey).bindText(2, trimmed).bindInteger(3, now);
        q.run();
    });
}

} // namespace kivelo
