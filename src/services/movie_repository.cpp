#include "services/movie_repository.h"

#include "services/history_db.h"
#include "services/new_release_notifier.h"

#include <QLoggingCategory>
#include <QSet>

Q_LOGGING_CATEGORY(lcRepository, "kivelo.catalogue", QtWarningMsg)

namespace kivelo {

MovieRepository::MovieRepository(ApiService api, HistoryDb *db) : m_api(std::move(api)), m_db(db) {}

HistoryDb &MovieRepository::db() const { return m_db ? *m_db : HistoryDb::instance(); }

QCoro::Task<QList<Movie>> MovieRepository::getMovies()
{
    co_await db().ensureFirstOpen();
    QList<Movie> local = co_await db().fetchMovies();
    if (local.isEmpty())
        co_return co_await syncMovies();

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
    co_await db().ensureFirstOpen();
    try {
        const QList<Movie> remote = co_await m_api.fetchMovies();
        const QSet<QString> known = co_await db().fetchMovieKeys();
        if (known.isEmpty()) {
            // First fill: nothing is announced.
            co_await db().upsertMovies(remote);
        } else {
            QList<Movie> added;
            for (const Movie &movie : remote) {
                if (!known.contains(movie.keyId))
                    added.append(movie);
            }
            if (!added.isEmpty()) {
                co_await db().upsertMovies(added);
                co_await NewReleaseNotifier::instance().notifyMovies(added);
            }
        }
    } catch (const std::exception &e) {
        qCDebug(lcRepository) << "sync failed, keeping the local copy:" << e.what();
    }
    co_return co_await db().fetchMovies();
}

} // namespace kivelo
