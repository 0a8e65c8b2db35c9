#pragma once

#include "app/movie_list_handle.h"
#include "screens/browse/movie_subset_model.h"
#include "screens/browse/title_name_filter.h"
#include "services/api_service.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

class HistoryDb;

/// Finds titles by name in the list its opener hands over, on every
/// keystroke, and keeps the user's recent searches: a search is recorded
/// only when confirmed (Enter, or a recent-search chip).
class SearchScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(SearchScreenController)
    Q_PROPERTY(MovieListHandle *movies READ movies WRITE setMovies NOTIFY moviesChanged)
    /// `_query`: the text the results are computed from.
    Q_PROPERTY(QString query READ query NOTIFY queryChanged)
    /// Whether `query` holds nothing but spaces.
    Q_PROPERTY(bool queryBlank READ queryBlank NOTIFY queryChanged)
    Q_PROPERTY(MovieSubsetModel *results READ results CONSTANT)
    /// What the result area says instead of results: "Start typing to
    /// search" for a blank query, "No results found" when nothing matches,
    /// else "" (the results are shown).
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    /// A query is typed but the names are still being indexed: no answer yet.
    Q_PROPERTY(bool searching READ searching NOTIFY messageChanged)
    /// The latest read of the recent searches, newest first; empty while
    /// none was read, after a failed read, and when there is none.
    Q_PROPERTY(QStringList recentSearches READ recentSearches NOTIFY recentSearchesChanged)

public:
    explicit SearchScreen(QObject *parent = nullptr);

    MovieListHandle *movies() const { return m_handle; }
    void setMovies(MovieListHandle *handle);
    /// The list to search, for callers in C++.
    void setMovieList(QList<Movie> movies);
    QString query() const { return m_filter.query(); }
    bool queryBlank() const { return TitleNameFilter::isBlank(m_filter.query()); }
    MovieSubsetModel *results() const { return m_filter.model(); }
    QStringList recentSearches() const { return m_recent; }
    QString message() const;
    bool searching() const { return !queryBlank() && !m_filter.isCurrent(); }
    /// Whether the results follow the present query.
    bool isCurrent() const { return m_filter.isCurrent(); }

    /// The database the searches are kept in; `HistoryDb::instance()` unless set.
    void setHistoryDb(HistoryDb *db) { m_db = db; }

    /// The screen is shown: reads the recent searches.
    Q_INVOKABLE void start();
    /// The field's text changed: the results follow it as typed.
    Q_INVOKABLE void setQuery(const QString &text);
    /// `_runSearch`: confirms `text`. The query becomes the trimmed text; a
    /// non-blank one is recorded, then the recent searches are read again.
    Q_INVOKABLE void runSearch(const QString &text);
    /// Hides every search made so far from the recent list, then reads it again.
    Q_INVOKABLE void clearRecentSearches();
    /// Opens the title of result `row`.
    Q_INVOKABLE void openResult(int row);

    /// `_results`: none for a query of spaces only; else the titles whose name
    /// lower-cased contains the query lower-cased as typed (spaces kept).
    static QList<int> _results(const QStringList &lowerNames, const QString &query);

signals:
    void moviesChanged();
    void queryChanged();
    void recentSearchesChanged();
    void messageChanged();
    /// The results now follow the present query.
    void resultsApplied();
    /// A recorded search or a clearing is done and the recent list read again
    /// (also when the step failed and nothing changed). For tests.
    void recentSearchesRead();

private:
    HistoryDb &db() const;
    void setQueryText(const QString &text);
    QCoro::Task<> readRecent();
    QCoro::Task<> record(QString query);
    QCoro::Task<> clearRecent();

    QPointer<MovieListHandle> m_handle;
    ApiService m_api;
    TitleNameFilter m_filter;
    QStringList m_recent;
    quint64 m_recentGeneration = 0;
    HistoryDb *m_db = nullptr;
    bool m_started = false;
};

} // namespace kivelo
