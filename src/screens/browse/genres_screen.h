#pragma once

#include "app/shared_movie_repository.h"
#include "models/movie.h"
#include "screens/browse/genre_entry_model.h"
#include "services/api_service.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcorotask.h>

namespace kivelo {

/// The "Genres" page of the home shell: one tile per genre of the catalogue,
/// narrowed by a genre search; a tile opens the category screen of its
/// genre. The catalogue is asked for once, when the page is first shown.
class GenresScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GenresScreenController)
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// The catalogue answer has arrived and its entries are built.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    /// Loaded, and the catalogue yields no entry at all.
    Q_PROPERTY(bool empty READ empty NOTIFY loadedChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// Whether the query holds something besides spaces.
    Q_PROPERTY(bool queryBlank READ queryBlank NOTIFY queryChanged)
    Q_PROPERTY(GenreEntryModel *entries READ entries CONSTANT)

public:
    explicit GenresScreen(QObject *parent = nullptr);

    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool loaded() const { return m_loaded; }
    bool empty() const { return m_loaded && m_entries->allEntries().isEmpty(); }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool queryBlank() const { return m_query.trimmed().isEmpty(); }
    GenreEntryModel *entries() const { return m_entries; }

    /// Opens the category screen of the tile in `row`.
    Q_INVOKABLE void openEntry(int row);

    /// The genre entries of `list`: first "Adult" with every title whose
    /// `movieType` lower-cased is "adult" (when there is one), then one entry
    /// per genre text of the titles' genre lists, compared exactly (letter
    /// case counts), in code-point order. A title is listed once per time its
    /// genre list names the genre. Previews come from a generator seeded
    /// anew on every call.
    static QList<GenreEntry> _buildEntries(const QList<Movie> &list);
    /// The same with previews drawn by a generator seeded with `seed`.
    static QList<GenreEntry> _buildEntries(const QList<Movie> &list, quint64 seed);
    /// Whether `name` is kept by the genre search `query`: always for a
    /// query of spaces only; else when `name` lower-cased contains the query
    /// lower-cased as typed.
    static bool _keeps(const QString &name, const QString &query);
    /// Code-point order of two texts (UTF-16 order differs above U+D7FF).
    static bool codePointLess(const QString &a, const QString &b);

signals:
    void repositoryChanged();
    void shownChanged();
    void loadedChanged();
    void queryChanged();

private:
    void startIfShown();
    QCoro::Task<> load();

    QPointer<SharedMovieRepository> m_repository;
    ApiService m_api;
    GenreEntryModel *m_entries;
    QString m_query;
    bool m_shown = false;
    bool m_started = false;
    bool m_loaded = false;
};

} // namespace kivelo
