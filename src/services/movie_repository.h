#pragma once

#include "models/movie.h"
#include "services/api_service.h"

#include <QList>
#include <memory>
#include <qcorotask.h>

namespace kivelo {

class HistoryDb;
struct CatalogueFillTimes;

/// The only way screens get the catalogue: answers from the local copy at
/// once and brings it up to date from the server in the background. It waits
/// for the network only while the local copy is empty.
class MovieRepository
{
public:
    explicit MovieRepository(ApiService api = ApiService(), HistoryDb *db = nullptr);

    const ApiService &apiService() const { return m_api; }

    /// The local copy, or, when it is empty, the result of a sync. Database
    /// errors go to the caller.
    QCoro::Task<QList<Movie>> getMovies();

    /// Fetches the document, stores the whole list on the first fill or only
    /// the titles whose keys are new afterwards, announces the new ones, and
    /// returns the local copy. Network, document, store and notification
    /// errors are swallowed: a failed fetch leaves the local copy as it was.
    ///
    /// One sync at a time per database, process-wide: a call made while one
    /// runs joins it and gets the same list, or the same failure, as every
    /// other caller of that run. A title is thus never stored or announced
    /// twice by syncs that overlap.
    QCoro::Task<QList<Movie>> syncMovies();

    /// Where a first fill run by this repository (or a copy of it) records
    /// how long its steps took; nothing is recorded without it. For the
    /// benchmarks.
    void setFillTimes(std::shared_ptr<CatalogueFillTimes> times) { m_fillTimes = std::move(times); }

private:
    QCoro::Task<QList<Movie>> _syncOnce();

    HistoryDb &db() const;

    ApiService m_api;
    HistoryDb *m_db;
    std::shared_ptr<CatalogueFillTimes> m_fillTimes;
};

} // namespace kivelo
