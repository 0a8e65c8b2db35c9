#pragma once

#include "models/favorite_entry.h"
#include "models/history_entry.h"
#include "models/movie.h"
#include "models/tv_progress_entry.h"
#include "services/db_error.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <qcoro/qcorotask.h>
#include <type_traits>

namespace kivelo {

class DbWorker;
class MovieBatches;

/// The local database "kivelo.db": the catalogue copy and the user's history,
/// TV progress, favourites, searches and issue reports.
///
/// Every statement runs on one database worker thread; callers co_await the
/// results on their own (user-interface) thread. Every operation first awaits
/// `database()`, which opens the file on first use. Failures throw DbError.
///
/// Operations queued on the worker when an instance goes still run; those
/// still waiting for the opening end with a DbError instead. Coroutine
/// arguments are taken by value, so callers may pass temporaries.
class HistoryDb
{
public:
    /// Highest schema version this program creates and upgrades to.
    static constexpr int schemaVersion = 7;

    /// The process-wide instance, made on first use, on the default path.
    static HistoryDb &instance();

    /// The default file: "kivelo.db" in the user's documents folder. Throws
    /// DbError when the documents folder cannot be found (nothing is created).
    static QString defaultPath();

    /// Makes instances without a path of their own (among them `instance()`)
    /// use `path` instead of the documents folder from their next opening on;
    /// an empty path restores the documents folder. For tests.
    static void setDefaultPathForTesting(const QString &path);

    /// An instance on `path`, a file path or ":memory:"; an empty path means
    /// the default file, resolved when the database is first opened.
    explicit HistoryDb(QString path = {});
    /// Runs every operation already queued, closes the connection.
    ~HistoryDb();
    HistoryDb(const HistoryDb &) = delete;
    HistoryDb &operator=(const HistoryDb &) = delete;

    /// Source of "now" in ms since the epoch (default: the local clock). It is
    /// read on the calling thread when an operation starts. For tests.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock);

    /// Opens the database on the first call: creates or upgrades the schema to
    /// version 7 in one exclusive transaction. Callers that arrive while it is
    /// opening await the same opening and share its single connection. After a
    /// failure nothing is kept and the next call tries again.
    QCoro::Task<> database();

    /// How many connections this instance has opened (1 once open). For tests.
    int openCount() const { return m_openCount.load(); }

    // --- Catalogue cache and metadata --------------------------------------

    /// The `value` of metadata row `key` in text form; nothing when absent.
    QCoro::Task<std::optional<QString>> fetchMetadata(QString key);
    /// "first_open" as a decimal integer; 0 when missing or not a number.
    QCoro::Task<qint64> fetchFirstOpenMillis();
    /// Records "first_open" unless already there (never overwritten, also not
    /// by a concurrent first call), then runs the one-time reset that makes
    /// every stored title present from the start. One transaction.
    QCoro::Task<> ensureFirstOpen();
    /// The non-empty `key_id`s of all stored titles.
    QCoro::Task<QSet<QString>> fetchMovieKeys();
    /// `created_at` of every stored title by `key_id`.
    QCoro::Task<QHash<QString, qint64>> fetchMovieCreatedAt();
    /// Stores `movies` (replacing titles with the same key, later duplicates
    /// winning) in one transaction: all of them or, on any error, none.
    /// `created_at`: the key's time stamp; else the stored value; else, on a
    /// first fill, the first-open time; else now.
    QCoro::Task<> upsertMovies(QList<Movie> movies);
    /// upsertMovies over titles that are still being read: stores each batch
    /// as it comes, all in one transaction committed once `batches` has ended
    /// well. When the batches fail, or storing does, nothing is kept and this
    /// throws. Other work on the database waits until the batches end, so
    /// this is only started once nothing but the reading is left.
    QCoro::Task<> storeMovieBatches(std::shared_ptr<MovieBatches> batches);
    /// All stored titles in storage order (order of insertion, a replaced
    /// title counting as newly inserted). A `created_at` equal to the
    /// first-open time reads as 0.
    QCoro::Task<QList<Movie>> fetchMovies();

    // --- History, TV progress, favourites, searches, issue reports ---------

    /// The 10 most recently played history rows, newest first.
    QCoro::Task<QList<HistoryEntry>> fetchHistory();
    QCoro::Task<std::optional<HistoryEntry>> fetchByKey(QString movieKey);
    /// Writes the whole row, replacing one with the same `movieKey`.
    QCoro::Task<> upsertHistory(HistoryEntry entry);
    QCoro::Task<std::optional<TvProgressEntry>> fetchTvProgress(QString showKey);
    /// Writes the whole row, replacing one with the same `showKey`.
    QCoro::Task<> upsertTvProgress(TvProgressEntry entry);
    /// At most 100 favourites, most recently added first.
    QCoro::Task<QList<FavoriteEntry>> fetchFavorites();
    QCoro::Task<bool> isFavorite(QString movieKey);
    /// Writes the whole row, replacing one with the same `movieKey`.
    QCoro::Task<> upsertFavorite(FavoriteEntry entry);
    QCoro::Task<> removeFavorite(QString movieKey);
    /// Stores the trimmed query with the current time; a blank query stores nothing.
    QCoro::Task<> insertSearchQuery(QString query);
    /// Up to 5 distinct (ignoring case) trimmed searches newer than the last
    /// clearing, newest first, each spelled as its newest occurrence.
    QCoro::Task<QStringList> fetchRecentSearchQueries();
    /// Hides every search made up to now from the recent list (rows are kept).
    QCoro::Task<> clearRecentSearches();
    /// Stores the trimmed issue with the current time; an empty key or a blank
    /// issue stores nothing.
    QCoro::Task<> insertReportIssue(QString movieKey, QString issue);

private:
    struct Backend;
    enum class OpenState { Closed, Opening, Open };

    qint64 now() const;
    void openOnWorker(qint64 now);
    /// Awaits the opening, then runs `job(backend)` on the worker and awaits its result.
    template <typename Job>
    auto onWorker(Job job) -> QCoro::Task<std::invoke_result_t<Job, Backend &>>;

    QString m_path;
    Clock m_clock;

    std::mutex m_openMutex;
    OpenState m_openState = OpenState::Closed;
    QFuture<void> m_opening;
    std::atomic<int> m_openCount{0};
    // Watched by operations across their wait for the opening, which may end
    // after this instance is gone.
    std::shared_ptr<const bool> m_lifetime = std::make_shared<const bool>(true);

    // Declared last: destroyed first, so queued jobs finish while the rest is alive.
    std::unique_ptr<Backend> m_backend;
    std::unique_ptr<DbWorker> m_worker;
};

} // namespace kivelo
