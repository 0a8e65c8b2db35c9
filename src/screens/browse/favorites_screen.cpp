/*
 * Loads the favourites page. fetch reads the stored favourites and the catalogue together, pairs
 * each favourite with its catalogue title on a background thread through titlesFor, and hands both
 * lists to the FavoriteRowsModel. A favourite without a match, or every favourite when the
 * matching itself fails, gets the title built by titleFromFavorite. open reads the title of a row
 * from the model as the last fetch left it. The text fetch returns is the page's message, empty
 * when there are rows.
 */
#include "screens/browse/favorites_screen.h"

#include "services/background_work.h"
#include "services/history_db.h"

#include <QHash>
#include <qcoro/qcorofuture.h>
#include <utility>

namespace kivelo {

FavoritesScreen::FavoritesScreen(QObject *parent)
    : RevisitedPage(parent), m_favorites(new FavoriteRowsModel(this))
{
}

QList<Movie> FavoritesScreen::titlesFor(const QList<FavoriteEntry> &favorites,
                                        const QList<Movie> &catalogue)
{
    // One pass over the catalogue, however many favourites there are (at
    // most 100): the first title with each wanted key wins.
    QHash<QString, qsizetype> found;
    // Each wanted key starts at -1 (not found yet); favourites sharing a key share one entry.
    for (const FavoriteEntry &f : favorites)
        found.insert(f.movieKey, -1);
    // Counts the keys still unmatched, so the scan can stop once every key has its first title.
    qsizetype missing = found.size();
    for (qsizetype i = 0; i < catalogue.size() && missing > 0; ++i) {
        const auto it = found.find(catalogue.at(i).keyId);
        // A later catalogue title with an already matched key is skipped, so the first one wins
        // and missing drops once per key.
        if (it != found.end() && *it < 0) {
            *it = i;
            --missing;
        }
    }
    QList<Movie> titles;
    titles.reserve(favorites.size());
    // titles follows the favourites' order and length, as setRows expects.
    for (const FavoriteEntry &f : favorites) {
        const qsizetype at = found.value(f.movieKey, -1);
        titles.append(at >= 0 ? catalogue.at(at) : titleFromFavorite(f));
    }
    return titles;
}

QCoro::Task<std::optional<QString>> FavoritesScreen::fetch(SharedMovieRepository *source)
{
    // The screen can be destroyed while the coroutine waits; self turns null then and every resume
    // point checks it.
    QPointer<FavoritesScreen> self(this);
    HistoryDb &db = m_db ? *m_db : HistoryDb::instance();
    const std::shared_ptr<MovieRepository> repository = source->repository();
    const ApiService api = repository->apiService();

    // Both asked for at once; each awaited in a statement of its own.
    QCoro::Task<QList<FavoriteEntry>> favoritesRead = db.fetchFavorites();
    QCoro::Task<QList<Movie>> catalogueRead = repository->getMovies();
    QList<FavoriteEntry> favorites;
    QList<Movie> catalogue;
    try {
        // A failed favourites read leaves an empty list, so the page shows "No favorites yet".
        favorites = co_await std::move(favoritesRead);
    } catch (...) {
        favorites.clear();
    }
    try {
        catalogue = co_await std::move(catalogueRead);
    } catch (...) {
        // Without the catalogue each favourite shows from its stored values.
        catalogue.clear();
    }
    if (!self)
        co_return std::nullopt;
    QList<Movie> titles;
    try {
        QFuture<QList<Movie>> matched =
            runInBackground([favorites, catalogue] { return titlesFor(favorites, catalogue); });
        titles = co_await matched;
    } catch (...) {
        titles.clear();
        for (const FavoriteEntry &f : std::as_const(favorites))
            titles.append(titleFromFavorite(f));
    }
    if (!self)
        co_return std::nullopt;
    m_favorites->setPosterUrlBuilder([api](const QString &path) { return api.posterUrl(path); });
    m_favorites->setRows(std::move(favorites), std::move(titles));
    co_return m_favorites->rowCount() == 0 ? tr("No favorites yet") : QString();
}

void FavoritesScreen::open(int row)
{
    if (!canOpen() || row < 0 || row >= m_favorites->rowCount())
        return;
    repository()->openTitle(m_favorites->titleAt(row));
}

} // namespace kivelo
