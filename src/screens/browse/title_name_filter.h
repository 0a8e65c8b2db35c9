#pragma once

#include "models/movie.h"
#include "screens/browse/movie_subset_model.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <qcorotask.h>

namespace kivelo {

/// Narrows one list of titles to those whose name contains what the user
/// typed, ignoring letter case, for the category and search screens. The
/// names are lower-cased once per list, off the user-interface thread, so a
/// keystroke only compares texts. A query typed before that is done is
/// applied as soon as it is.
class TitleNameFilter : public QObject
{
    Q_OBJECT

public:
    /// What a query without any non-space character shows.
    enum class WhenBlank { ShowAll, ShowNone };

    explicit TitleNameFilter(WhenBlank whenBlank, QObject *parent = nullptr);

    MovieSubsetModel *model() const { return m_model; }
    const QList<Movie> &movies() const { return m_movies; }

    /// The list to narrow; the present query is applied to it.
    void setMovies(QList<Movie> movies);
    /// Narrows to `query`, as typed.
    void setQuery(const QString &query);
    const QString &query() const { return m_query; }
    /// Whether the shown rows follow the present query and list.
    bool isCurrent() const { return m_current; }

    /// Every name lower-cased, in list order.
    static QStringList lowerCasedNames(const QList<Movie> &movies);
    /// The positions of the names containing `query` lower-cased as typed
    /// (surrounding spaces included), in list order.
    static QList<int> positionsContaining(const QStringList &lowerNames, const QString &query);
    /// The positions shown for `query`: with only spaces (or nothing) typed,
    /// every position or none by `whenBlank`; else `positionsContaining`.
    static QList<int> select(const QStringList &lowerNames, const QString &query,
                             WhenBlank whenBlank);
    static bool isBlank(const QString &query) { return query.trimmed().isEmpty(); }

signals:
    /// The shown rows now follow the present query.
    void applied();

private:
    QCoro::Task<> buildIndex(QList<Movie> movies, quint64 generation);
    void apply();

    WhenBlank m_whenBlank;
    MovieSubsetModel *m_model;
    QList<Movie> m_movies;
    QString m_query;
    std::shared_ptr<const QStringList> m_lowerNames;
    quint64 m_generation = 0;
    bool m_current = true;
};

} // namespace kivelo
