/*
 * Screen for a fixed list of titles shown as a poster grid. The list, taken from a MovieListHandle
 * or given from C++, goes into a TitleNameFilter that shows every title while the query is blank.
 * Typing changes the filter's query, and the filter's model is the grid QML binds to. Tapping a
 * tile opens that title on top.
 */
#include "screens/browse/category_screen.h"

#include "app/title_opener.h"
#include "services/app_context.h"

namespace kivelo {

CategoryScreen::CategoryScreen(QObject *parent)
    : QObject(parent), m_api(AppContext::current().makeApiService()),
      m_filter(TitleNameFilter::WhenBlank::ShowAll)
{
    // Poster paths become URLs through this screen's ApiService; the lambda uses this, so the
    // model must not outlive the screen.
    m_filter.model()->setUrlBuilder(
        [this](const QString &path) { return m_api.posterUrl(path); });
    // Forwarded so QML learns when the grid matches the query.
    connect(&m_filter, &TitleNameFilter::applied, this, &CategoryScreen::tilesApplied);
}

void CategoryScreen::setMovies(MovieListHandle *handle)
{
    if (m_handle == handle)
        return;
    m_handle = handle;
    // The list is shared out of the handle at once: the screen then needs
    // the handle no longer.
    setMovieList(handle ? handle->movies() : QList<Movie>());
    emit moviesChanged();
}

void CategoryScreen::setMovieList(QList<Movie> movies)
{
    m_filter.setMovies(std::move(movies));
}

void CategoryScreen::setQuery(const QString &query)
{
    // Compared against the filter's own query, which is the single stored copy.
    if (query == m_filter.query())
        return;
    m_filter.setQuery(query);
    emit queryChanged();
}

void CategoryScreen::openTile(int row)
{
    // Rows outside the model's present row count are ignored.
    if (row < 0 || row >= m_filter.model()->rowCount())
        return;
    openTitleOnTop(m_filter.model()->movieAt(row));
}

// The same rule the screen's filter applies, offered statically so it can be called without a
// screen.
QList<int> CategoryScreen::_filtered(const QStringList &lowerNames, const QString &query)
{
    return TitleNameFilter::select(lowerNames, query, TitleNameFilter::WhenBlank::ShowAll);
}

} // namespace kivelo
