/*
 * Builds the updates page. Each fetch gets the whole catalogue from the shared repository, picks
 * the titles that RecentlyAddedBadge counts as recent now, sorts them newest first off the
 * user-interface thread, and hands the positions to a PickedTitlesModel. The earlier rows stay
 * until setRows swaps in the new ones. Opening a row goes through the shared repository.
 */
#include "screens/browse/updates_screen.h"

#include "services/background_work.h"
#include "services/recently_added.h"

#include <QDateTime>
#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace kivelo {

UpdatesScreen::UpdatesScreen(QObject *parent)
    : RevisitedPage(parent),
      m_titles(new PickedTitlesModel(PickedTitlesModel::FactsStyle::InfoAsIs,
                                     PickedTitlesModel::DetailsStyle::FactsRatingKind, this))
{
}

QList<int> UpdatesScreen::recentTitles(const QList<Movie> &catalogue, qint64 nowMs)
{
    QList<int> rows;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const Movie &m = catalogue.at(i);
        if (RecentlyAddedBadge::isRecentlyAdded(m.createdAt, m.keyId, nowMs))
            rows.append(int(i));
    }
    // The sort is stable, so equal createdAt values keep catalogue order: positions 4 and 9 with
    // the same value stay 4, then 9.
    std::stable_sort(rows.begin(), rows.end(), [&catalogue](int a, int b) {
        return catalogue.at(a).createdAt > catalogue.at(b).createdAt;
    });
    return rows;
}

QCoro::Task<std::optional<QString>> UpdatesScreen::fetch(SharedMovieRepository *source)
{
    QPointer<UpdatesScreen> self(this);
    const std::shared_ptr<MovieRepository> repository = source->repository();
    const ApiService api = repository->apiService();
    QList<Movie> movies;
    try {
        movies = co_await repository->getMovies();
    } catch (...) {
        // A failed request counts as an empty catalogue.
        movies.clear();
    }
    // If the page was destroyed during the request, nullopt tells the caller to show nothing.
    if (!self)
        co_return std::nullopt;
    QList<int> rows;
    try {
        // `now` is read once, so every title is judged against the same instant.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Filtering and sorting a large catalogue takes longer than a frame.
        QFuture<QList<int>> picked =
            runInBackground([movies, now] { return recentTitles(movies, now); });
        rows = co_await picked;
    } catch (...) {
        rows.clear();
    }
    if (!self)
        co_return std::nullopt;
    // The builder uses the ApiService of the repository that answered, so poster addresses match
    // this catalogue.
    m_titles->setUrlBuilder([api](const QString &path) { return api.posterUrl(path); });
    m_titles->setRows(std::move(movies), std::move(rows));
    // An empty pick yields the message; "" lets the list show.
    co_return m_titles->rowCount() == 0 ? tr("No recent updates") : QString();
}

void UpdatesScreen::open(int row)
{
    // canOpen requires the page to be shown and a repository to be set, so a tap on a hidden page
    // opens nothing.
    if (!canOpen() || row < 0 || row >= m_titles->rowCount())
        return;
    repository()->openTitle(m_titles->movieAt(row));
}

} // namespace kivelo
