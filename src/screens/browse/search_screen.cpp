/*
 * Searches the title list handed over by name through a TitleNameFilter that ignores letter case,
 * and keeps recent searches in a HistoryDb. Typing only narrows the results. Confirming a search
 * records it and reads the recent list again, and clearing wipes the list before reading it again.
 * The filter's applied signal drives both resultsApplied and the message, because a query typed
 * before the names are indexed is only answered then. Each database step is a coroutine that
 * checks after every await that the screen still exists.
 */
#include "screens/browse/search_screen.h"

#include "app/title_opener.h"
#include "services/app_context.h"
#include "services/history_db.h"

namespace kivelo {

SearchScreen::SearchScreen(QObject *parent)
    : QObject(parent), m_api(AppContext::current().makeApiService()),
      m_filter(TitleNameFilter::WhenBlank::ShowNone)
{
    // The lambda holds `this`, so poster addresses are built through this screen's ApiService each
    // time a row asks for one.
    m_filter.model()->setUrlBuilder(
        [this](const QString &path) { return m_api.posterUrl(path); });
    connect(&m_filter, &TitleNameFilter::applied, this, &SearchScreen::resultsApplied);
    connect(&m_filter, &TitleNameFilter::applied, this, &SearchScreen::messageChanged);
}

QString SearchScreen::message() const
{
    // The blank check comes first, so a query of spaces shows "Start typing to search" even while
    // the names are still being indexed.
    if (queryBlank())
        return tr("Start typing to search");
    // Until the names are indexed the rows do not answer the query yet.
    if (searching())
        return {};
    // This is reached only once the rows follow the query, so an empty model here means that
    // nothing matches.
    if (m_filter.model()->rowCount() == 0)
        return tr("No results found");
    return {};
}

HistoryDb &SearchScreen::db() const
{
    return m_db ? *m_db : HistoryDb::instance();
}

void SearchScreen::setMovies(MovieListHandle *handle)
{
    // With the same handle, no list is handed to the filter, so no new indexing pass starts.
    if (m_handle == handle)
        return;
    m_handle = handle;
    // Shared out of the handle at once: the screen then needs it no longer.
    setMovieList(handle ? handle->movies() : QList<Movie>());
    emit moviesChanged();
}

void SearchScreen::setMovieList(QList<Movie> movies)
{
    m_filter.setMovies(std::move(movies));
}

void SearchScreen::start()
{
    // The recent list is read only on the first call; after that, only a record or a clearing
    // reads it again.
    if (m_started)
        return;
    m_started = true;
    readRecent();
}

void SearchScreen::setQuery(const QString &text)
{
    setQueryText(text);
}

void SearchScreen::setQueryText(const QString &text)
{
    if (text == m_filter.query())
        return;
    m_filter.setQuery(text);
    emit queryChanged();
    emit messageChanged();
}

void SearchScreen::runSearch(const QString &text)
{
    // For example, "  dune " becomes "dune", which is set as the query and recorded; "   " becomes
    // "", which clears the query and records nothing.
    const QString trimmed = text.trimmed();
    setQueryText(trimmed);
    if (trimmed.isEmpty())
        return;
    record(trimmed);
}

void SearchScreen::clearRecentSearches()
{
    clearRecent();
}

void SearchScreen::openResult(int row)
{
    // A row outside the model opens nothing, so a stale index from the view is harmless.
    if (row < 0 || row >= m_filter.model()->rowCount())
        return;
    openTitleOnTop(m_filter.model()->movieAt(row));
}

QList<int> SearchScreen::_results(const QStringList &lowerNames, const QString &query)
{
    return TitleNameFilter::select(lowerNames, query, TitleNameFilter::WhenBlank::ShowNone);
}

QCoro::Task<> SearchScreen::readRecent()
{
    QPointer<SearchScreen> self(this);
    // Only the latest read counts: an earlier one finishing later is dropped.
    const quint64 generation = ++m_recentGeneration;
    QStringList recent;
    try {
        recent = co_await db().fetchRecentSearchQueries();
    } catch (...) {
        // A failed read hides the block; searching still works.
        recent.clear();
    }
    if (!self || generation != m_recentGeneration)
        co_return;
    // An equal list emits nothing, so the chips are not rebuilt for the same content.
    if (recent != m_recent) {
        m_recent = std::move(recent);
        emit recentSearchesChanged();
    }
}

QCoro::Task<> SearchScreen::record(QString query)
{
    QPointer<SearchScreen> self(this);
    try {
        co_await db().insertSearchQuery(query);
    } catch (...) {
        // Nothing changes and nothing is reported.
        if (self)
            emit recentSearchesRead();
        co_return;
    }
    if (!self)
        co_return;
    // The list is read again before recentSearchesRead, so a listener already finds the recorded
    // query in recentSearches.
    co_await readRecent();
    if (self)
        emit recentSearchesRead();
}

QCoro::Task<> SearchScreen::clearRecent()
{
    QPointer<SearchScreen> self(this);
    try {
        co_await db().clearRecentSearches();
    } catch (...) {
        if (self)
            emit recentSearchesRead();
        co_return;
    }
    if (!self)
        co_return;
    // The emptied list is read back from the database rather than cleared here, so the chips show
    // what is actually stored.
    co_await readRecent();
    if (self)
        emit recentSearchesRead();
}

} // namespace kivelo
