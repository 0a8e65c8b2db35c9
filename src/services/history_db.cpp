/*
 * Keeps the viewing history, favorites, progress, searches and the movie catalogue in one database
 * file, reached through a single shared instance. Every operation is a job that onWorker runs on
 * the DbWorker thread, after database() has opened the file; the open is queued once and every
 * caller awaits the same future. The open state and its future are guarded by m_openMutex, because
 * callers may run on any thread while the open runs on the worker. Most jobs take their timestamp
 * from now() when the call is made, not when they run.
 */
#include "services/history_db.h"

#include "models/text_form.h"
#include "platform/platform.h"
#include "services/db_connection.h"
#include "services/db_worker.h"
#include "services/history_db_backend.h"
#include "services/movie_batches.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <qcoro/qcorofuture.h>

namespace kivelo {

namespace {

/// The row as a column map, for the entries' fromMap.
QVariantMap rowMap(const DbQuery &q)
{
    // Keys are the column names, so fromMap finds fields by name; if two columns share a name, the
    // later one wins, because QVariantMap::insert replaces.
    QVariantMap map;
    for (int i = 0, n = q.columnCount(); i < n; ++i)
        map.insert(q.columnName(i), q.value(i));
    return map;
}

// Reads every row still left in the query; with no rows it returns an empty list.
template <typename Entry> QList<Entry> readEntries(DbQuery &q)
{
    QList<Entry> entries;
    while (q.next())
        entries.append(Entry::fromMap(rowMap(q)));
    return entries;
}

// Only the next row is read; any rows after it are ignored, and with no row the result is nullopt.
template <typename Entry> std::optional<Entry> readEntry(DbQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return Entry::fromMap(rowMap(q));
}

// Guards the override, which tests set from their own thread while defaultPath() runs on the
// worker.
std::mutex defaultPathMutex;
QString defaultPathOverride;

} // namespace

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
        // An empty override means that none is set, so setting an empty path brings back the
        // documents folder.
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

// Nothing is opened here; the file is opened by the first operation, on the worker.
HistoryDb::HistoryDb(QString path)
    : m_path(std::move(path)), m_backend(std::make_unique<Backend>()),
      m_worker(std::make_unique<DbWorker>())
{
}

// The worker is reset inside this body, so its queued jobs, which hold a raw pointer to the
// backend, finish before the m_backend member is destroyed.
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

// A clock set with setClock takes the place of wall time; either way the result is in milliseconds
// since the epoch.
qint64 HistoryDb::now() const
{
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

// Runs on the worker. The path is resolved only here, so an empty m_path reaches defaultPath(),
// which may throw. A failed open puts the state back to Closed, so the next database() call queues
// a new attempt instead of waiting on a failed one. m_openCount counts only opens that actually
// made a connection.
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

// Open returns at once. Closed makes this caller the one that queues the open and moves the state
// to Opening. Callers that arrive while it is Opening copy the same future. The copy is made under
// the lock and awaited outside it, so the mutex is never held across a suspension.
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
    // Taken before the first suspension, so after resuming the coroutine can tell that the object
    // is gone without touching any of its members.
    const std::weak_ptr<const bool> alive = m_lifetime;
    co_await database();
    // The destructor runs the opening it finds queued, but the wait for it
    // resumes here later, from the event loop.
    if (alive.expired())
        throw DbError(QStringLiteral("The database was closed before the operation could run"));
    // This time is read after the open has finished; jobs that need the moment of the call capture
    // their own now() instead.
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
        // A missing key reads as empty text before it is converted.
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
        // Keys whose text form is empty are dropped, and repeated keys collapse into one entry of
        // the set.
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
        // Unlike fetchMovieKeys, empty keys are kept here, and a repeated key_id keeps the
        // created_at of the last row read.
        while (q.next())
            createdAt.insert(textForm(q.value(0)), q.integer(1));
        return createdAt;
    });
}

QCoro::Task<> HistoryDb::upsertMovies(QList<Movie> movies)
{
    // An empty list never reaches the backend, although the database is still opened first.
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
    // The batches are shared by the job and by this coroutine, so abandon() can still reach them
    // after the job has failed.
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
        // At most ten rows, the most recent played_at first.
        DbQuery q = b.db().query("SELECT * FROM history ORDER BY played_at DESC LIMIT 10");
        return readEntries<HistoryEntry>(q);
    });
}

QCoro::Task<std::optional<HistoryEntry>> HistoryDb::fetchByKey(QString movieKey)
{
    return onWorker([movieKey](Backend &b) {
        // No matching row gives nullopt.
        DbQuery q = b.db().query("SELECT * FROM history WHERE movie_key = ?1 LIMIT 1");
        q.bindText(1, movieKey);
        return readEntry<HistoryEntry>(q);
    });
}

QCoro::Task<> HistoryDb::upsertHistory(HistoryEntry entry)
{
    return onWorker([entry](Backend &b) {
        // In SQLite, INSERT OR REPLACE deletes any row that clashes on a unique key and inserts a
        // new one, so every column comes from the entry and none keep their old values.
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
        // At most one hundred rows, the most recently added first.
        DbQuery q = b.db().query("SELECT * FROM favorites ORDER BY added_at DESC LIMIT 100");
        return readEntries<FavoriteEntry>(q);
    });
}

QCoro::Task<bool> HistoryDb::isFavorite(QString movieKey)
{
    return onWorker([movieKey](Backend &b) {
        DbQuery q = b.db().query("SELECT EXISTS (SELECT 1 FROM favorites WHERE movie_key = ?1)");
        q.bindText(1, movieKey);
        // EXISTS always yields exactly one row holding 0 or 1, so next() fails only if the query
        // itself yields nothing.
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
    // The text is trimmed when the call is made, and a query that is only whitespace is dropped
    // inside the job. Each call adds a new row, so repeated queries are not merged here.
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
    // No rows are deleted; only the time of the clearing is written to the metadata, as decimal
    // text.
    return onWorker([now = now()](Backend &b) {
        writeMetadata(b.db(), searchClearedKey, QString::number(now));
    });
}

QCoro::Task<> HistoryDb::insertReportIssue(QString movieKey, QString issue)
{
    // The issue is trimmed but the key is not; either one being empty skips the insert.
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
