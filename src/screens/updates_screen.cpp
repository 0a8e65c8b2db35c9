/*
 * Controls the updates page. A setter change to shown or to the repository starts load(). load()
 * fetches the catalogue, picks the recent rows on a worker thread, and passes movies and rows to
 * the PickedTitlesModel. busy is true only before the first answer. Visits that arrive during a
 * request are merged, through m_askAgain, into one extra load.
 */
#include "screens/updates_screen.h"

#include "services/background_work.h"
#include "services/recently_added.h"

#include <QDateTime>
#include <algorithm>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace kivelo {

UpdatesScreen::UpdatesScreen(QObject *parent)
    : QObject(parent),
      m_titles(new PickedTitlesModel(PickedTitlesModel::FactsStyle::InfoAsIs, this))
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
    // Example: createdAt 5, 9, 5 at rows 0, 1, 2 sorts to 1, 0, 2. The stable sort keeps 0 before
    // 2.
    std::stable_sort(rows.begin(), rows.end(), [&catalogue](int a, int b) {
        return catalogue.at(a).createdAt > catalogue.at(b).createdAt;
    });
    return rows;
}

void UpdatesScreen::setRepository(SharedMovieRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    emit repositoryChanged();
    // A repository set while the page is hidden loads nothing until the next time the page is
    // shown.
    if (m_shown && m_repository)
        load();
}

void UpdatesScreen::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    // Each visit asks again, so the list follows the catalogue and the clock.
    if (m_shown && m_repository)
        load();
}

QCoro::Task<> UpdatesScreen::load()
{
    // One request at a time; a visit while one runs asks once more after it,
    // so the answer shown is never older than the latest visit.
    if (m_loading) {
        m_askAgain = true;
        co_return;
    }
    QPointer<UpdatesScreen> self(this);
    setLoading(true);
    // Callers start load only with a repository set; this line relies on that.
    const std::shared_ptr<MovieRepository> repository = m_repository->repository();
    // The API is copied now; the poster address builder below captures it by value.
    const ApiService api = repository->apiService();
    QList<Movie> movies;
    try {
        movies = co_await repository->getMovies();
    } catch (...) {
        // A failed request counts as an empty catalogue.
        movies.clear();
    }
    if (!self)
        co_return;
    QList<int> rows;
    try {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Filtering and sorting a large catalogue takes longer than a frame.
        QFuture<QList<int>> picked =
            runInBackground([movies, now] { return recentTitles(movies, now); });
        rows = co_await picked;
    } catch (...) {
        rows.clear();
    }
    if (!self)
        co_return;
    m_titles->setPosterUrlBuilder([api](const QString &path) { return api.posterUrl(path); });
    m_titles->setRows(std::move(movies), std::move(rows));
    // The message is compared before emitting, so messageChanged fires only when the text really
    // changes.
    const QString message = m_titles->rowCount() == 0 ? tr("No recent updates") : QString();
    if (message != m_message) {
        m_message = message;
        emit messageChanged();
    }
    // After the first answer, busy stays false for good. Later loads keep the rows already shown.
    const bool wasBusy = busy();
    m_answered = true;
    m_loading = false;
    if (wasBusy != busy())
        emit busyChanged();
    emit answered();
    // The flag is cleared before the new load starts. shown and the repository are checked again
    // because either may have changed during the request.
    if (std::exchange(m_askAgain, false) && m_shown && m_repository)
        load();
}

void UpdatesScreen::open(int row)
{
    // A hidden page ignores opens. Rows are checked against the model's current count.
    if (!m_shown || !m_repository || row < 0 || row >= m_titles->rowCount())
        return;
    m_repository->openTitle(m_titles->movieAt(row));
}

void UpdatesScreen::setLoading(bool loading)
{
    // Example: on a second visit, setLoading(true) leaves busy false because m_answered is already
    // true.
    const bool wasBusy = busy();
    m_loading = loading;
    if (wasBusy != busy())
        emit busyChanged();
}

} // namespace kivelo
