#pragma once

#include "models/movie.h"
#include "screens/shell/shared_movie_repository.h"
#include "services/api_service.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcorotask.h>

namespace kivelo {

/// One tile of the genres page. Titles are positions in the catalogue list
/// the entries were built from, so a genre of 50,000 titles holds 50,000
/// integers rather than 50,000 records.
struct GenreEntry
{
    /// The genre's name as shown.
    QString name;
    /// Every title of the genre, in catalogue order.
    QList<int> movies;
    /// Up to 3 titles of the genre, picked at random, for the tile's pictures.
    QList<int> preview;

    bool operator==(const GenreEntry &) const = default;
};

/// The genre tiles for QML, narrowed by the genre search. The previews were
/// drawn when the entries were built; narrowing never draws them again.
class GenreEntryModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the genres page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        /// Number of titles of the genre.
        TitleCountRole,
        /// The count line: the number and " titles".
        CountTextRole,
        /// Always three pictures, one per column: each a map with
        /// "posterUrl" and "present" (false: a plain panel in its place).
        PreviewsRole,
    };
    Q_ENUM(Role)

    using UrlBuilder = std::function<QString(const QString &)>;

    explicit GenreEntryModel(QObject *parent = nullptr);

    void setPosterUrlBuilder(UrlBuilder poster) { m_posterUrl = std::move(poster); }
    /// The entries of `catalogue`, all shown until narrowed.
    void setEntries(QList<Movie> catalogue, QList<GenreEntry> entries);
    /// Keeps the entries whose name contains `query` (see GenresScreen).
    void setQuery(const QString &query);

    const QList<Movie> &catalogue() const { return m_catalogue; }
    const QList<GenreEntry> &allEntries() const { return m_entries; }
    /// The entry shown in `row`, or nullptr.
    const GenreEntry *entryAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void setShown(QList<int> shown);

    QList<Movie> m_catalogue;
    QList<GenreEntry> m_entries;
    QList<int> m_shown;
    QString m_query;
    UrlBuilder m_posterUrl;
};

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
