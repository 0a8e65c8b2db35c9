#include "services/movie_repository.h"

#include "common/errors.h"
#include "platform/freed_memory.h"
#include "platform/startup_trace.h"
#include "services/history_db.h"
#include "services/movie_batches.h"
#include "services/new_release_notifier.h"

#include <QFuture>
#include <QHash>
#include <QLoggingCategory>
#include <QPromise>
#include <QSet>
#include <QThreadPool>
#include <mutex>
#include <qcoro/qcorofuture.h>

Q_LOGGING_CATEGORY(lcRepository, "kivelo.catalogue", QtWarningMsg)

namespace kivelo {

namespace {

/// The sync running on each database, process-wide: the splash screen, every
/// page and the periodic refresh all ask for one, and two syncs side by side
/// would fetch and parse the whole catalogue twice and could store and
/// announce the same new titles twice.
struct RunningSyncs
{
    std::mutex mutex;
    QHash<const HistoryDb *, QFuture<QList<Movie>>> byDatabase;
};

RunningSyncs &runningSyncs()
{
    static RunningSyncs syncs;
    return syncs;
}

/// Owns the outcome of the sync this caller runs. Whatever way the run ends,
/// the slot is freed before the waiting callers hear of it, so the next ask
/// starts a new sync; a run abandoned without an outcome fails its waiters
/// instead of leaving them waiting for ever.
class SyncOutcome
{
public:
    explicit SyncOutcome(const HistoryDb *database)
        : m_database(database), m_promise(std::make_shared<QPromise<QList<Movie>>>())
    {
        m_promise->start();
    }
    ~SyncOutcome()
    {
        if (!m_settled)
            fail(std::make_exception_ptr(Error(QStringLiteral("The catalogue sync was stopped"))));
    }
    SyncOutcome(const SyncOutcome &) = delete;
    SyncOutcome &operator=(const SyncOutcome &) = delete;

    QFuture<QList<Movie>> future() const { return m_promise->future(); }

    void succeed(const QList<Movie> &movies)
    {
        release();
        m_promise->addResult(movies);
        m_promise->finish();
    }
    void fail(std::exception_ptr error)
    {
        release();
        m_promise->setException(std::move(error));
        m_promise->finish();
    }

private:
    void release()
    {
        m_settled = true;
        RunningSyncs &syncs = runningSyncs();
        std::lock_guard lock(syncs.mutex);
        syncs.byDatabase.remove(m_database);
    }

    const HistoryDb *m_database;
    std::shared_ptr<QPromise<QList<Movie>>> m_promise;
    bool m_settled = false;
};

} // namespace

MovieRepository::MovieRepository(ApiService api, HistoryDb *db) : m_api(std::move(api)), m_db(db) {}

HistoryDb &MovieRepository::db() const
{
    return m_db ? *m_db : HistoryDb::instance();
}

QCoro::Task<QList<Movie>> MovieRepository::getMovies()
{
    co_await db().ensureFirstOpen();
    QList<Movie> local = co_await db().fetchMovies();
    if (local.isEmpty()) {
        QList<Movie> synced = co_await syncMovies();
        co_return synced;
    }

    // Refresh in the background; titles it adds show up on the next request.
    [](MovieRepository repository) -> QCoro::Task<> {
        try {
            co_await repository.syncMovies();
        } catch (const std::exception &e) {
            qCDebug(lcRepository) << "background sync failed:" << e.what();
        }
    }(*this);
    co_return local;
}

QCoro::Task<QList<Movie>> MovieRepository::syncMovies()
{
    const HistoryDb *database = &db();
    std::optional<QFuture<QList<Movie>>> running;
    std::optional<SyncOutcome> outcome;
    {
        RunningSyncs &syncs = runningSyncs();
        std::lock_guard lock(syncs.mutex);
        if (const auto it = syncs.byDatabase.constFind(database); it != syncs.byDatabase.cend()) {
            running = *it;
        } else {
            outcome.emplace(database);
            syncs.byDatabase.insert(database, outcome->future());
        }
    }
    if (running) {
        // Joins the sync under way: same titles, or the same failure.
        QList<Movie> movies = co_await *running;
        co_return movies;
    }

    try {
        QList<Movie> movies = co_await _syncOnce();
        outcome->succeed(movies);
        co_return movies;
    } catch (...) {
        outcome->fail(std::current_exception());
        throw;
    }
}

QCoro::Task<QList<Movie>> MovieRepository::_syncOnce()
{
    co_await db().ensureFirstOpen();
    try {
        // The stored keys are read before the fetch, so that the document's
        // titles can be sorted while it is read: a refresh keeps only the new
        // ones instead of holding a second copy of the whole catalogue. No
        // other sync can store in between (one runs at a time).
        QSet<QString> known = co_await db().fetchMovieKeys();
        if (known.isEmpty()) {
            // First fill: nothing is announced. Storing starts once the whole
            // answer has arrived (the database never waits on the network)
            // and takes the titles in batches while the end of the document
            // is still being read. It is one transaction, committed only once
            // the whole document has been read well, so a fault found late
            // keeps nothing.
            auto batches = std::make_shared<MovieBatches>(m_fillTimes);
            QCoro::Task<> transferring = m_api.fetchMoviesInBatches(batches);
            co_await std::move(transferring);
            QCoro::Task<> storing = db().storeMovieBatches(std::move(batches));
            co_await std::move(storing);
        } else {
            // The new titles, in document order; the set goes with the reader
            // and is released on its thread.
            // Made in a statement of its own: GCC 12 destroys a lambda with
            // captures twice when it is made inside the awaited expression.
            QCoro::Task<QList<Movie>> reading =
                m_api.fetchMovies([known = std::move(known)](const Movie &movie) {
                    return !known.contains(movie.keyId);
                });
            const QList<Movie> added = co_await std::move(reading);
            if (!added.isEmpty()) {
                co_await db().upsertMovies(added);
                co_await NewReleaseNotifier::instance().notifyMovies(added);
            }
        }
    } catch (const std::exception &e) {
        qCDebug(lcRepository) << "sync failed, keeping the local copy:" << e.what();
    }
    QList<Movie> local = co_await db().fetchMovies();
    // The reading and the store freed far more than the copy kept here; the
    // allocator would otherwise hold it for the life of the process.
    QThreadPool::globalInstance()->start([] { releaseFreedMemory(); });
    traceStartup("catalogue-synced");
    co_return local;
}

} // namespace kivelo
