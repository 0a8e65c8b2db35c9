#pragma once

#include "app/movie_list_handle.h"
#include "screens/browse/movie_subset_model.h"
#include "screens/browse/title_name_filter.h"
#include "services/api_service.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// A given list of titles under a given heading, as a grid of posters that a
/// search field narrows by title name. Opened on top of the current screen
/// with a "title" and a "movies" list; it never changes them.
class CategoryScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(CategoryScreenController)
    Q_PROPERTY(MovieListHandle *movies READ movies WRITE setMovies NOTIFY moviesChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// Whether the query holds nothing but spaces.
    Q_PROPERTY(bool queryBlank READ queryBlank NOTIFY queryChanged)
    /// The present grid (`_filtered`).
    Q_PROPERTY(MovieSubsetModel *tiles READ tiles CONSTANT)

public:
    explicit CategoryScreen(QObject *parent = nullptr);

    MovieListHandle *movies() const { return m_handle; }
    void setMovies(MovieListHandle *handle);
    /// The list to show, for callers in C++.
    void setMovieList(QList<Movie> movies);
    QString query() const { return m_filter.query(); }
    void setQuery(const QString &query);
    bool queryBlank() const { return TitleNameFilter::isBlank(m_filter.query()); }
    MovieSubsetModel *tiles() const { return m_filter.model(); }
    /// Whether the grid follows the present query.
    bool isCurrent() const { return m_filter.isCurrent(); }

    /// Opens the title of tile `row`.
    Q_INVOKABLE void openTile(int row);

    /// The grid for `query`: every title when it holds only spaces, else the
    /// titles whose name lower-cased contains the query lower-cased as typed.
    static QList<int> _filtered(const QStringList &lowerNames, const QString &query);

signals:
    void moviesChanged();
    void queryChanged();
    /// The grid now follows the present query.
    void tilesApplied();

private:
    QPointer<MovieListHandle> m_handle;
    ApiService m_api;
    TitleNameFilter m_filter;
};

} // namespace kivelo
