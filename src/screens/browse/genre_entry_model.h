#pragma once

#include "models/movie.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// How many titles a genre tile pictures.
inline constexpr int kGenrePreviewSize = 3;

/// One tile of the genres page. Titles are positions in the catalogue list
/// the entries were built from, so a genre of 50,000 titles holds 50,000
/// integers rather than 50,000 records.
struct GenreEntry
{
    /// The genre's name as shown.
    QString name;
    /// Every title of the genre, in catalogue order.
    QList<int> movies;
    /// Up to kGenrePreviewSize titles of the genre, picked at random, for the tile's pictures.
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

} // namespace kivelo
