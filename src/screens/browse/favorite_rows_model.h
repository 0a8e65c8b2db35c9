#pragma once

#include "models/favorite_entry.h"
#include "models/movie.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>
#include <functional>

namespace kivelo {

/// The favourites list: each row shows the favourite's own stored values
/// (its title, poster and texts as they were when it was marked) and, from
/// the catalogue title found for it, the rating and the description.
class FavoriteRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the favourites page")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        MovieKeyRole,
        /// The favourite's stored poster as a full address.
        PosterUrlRole,
        /// year + " - " + genres.
        YearGenresRole,
        /// duration + " • " + the type, "Movie" when the stored type is empty.
        DurationLineRole,
        /// The found title's rating with one decimal; "" when it is 0 or less
        /// (the row then has no star line).
        RatingTextRole,
        /// Whether the row has a star line (a rating above 0).
        HasRatingRole,
        /// The found title's description ("" for a title made from the favourite).
        DescriptionRole,
        HasDescriptionRole,
        /// Whether the favourite's key alone dates it within the recent window.
        RecentlyAddedRole,
        /// What the row shows under its title, one line each, for assistive
        /// technology: the year and genres, the duration line, then "★ " and
        /// the rating and the description when the row shows them.
        DetailsRole,
    };
    Q_ENUM(Role)

    using UrlBuilder = std::function<QString(const QString &)>;
    /// The current time in ms since the Unix epoch.
    using Clock = std::function<qint64()>;

    explicit FavoriteRowsModel(QObject *parent = nullptr);

    void setPosterUrlBuilder(UrlBuilder poster);
    void setClock(Clock clock);

    /// `titles` holds, for each favourite, the title it opens; the two lists
    /// are of equal length. Rows for the same keys as before are updated in
    /// place, so a view keeps its delegates and its scroll position.
    void setRows(QList<FavoriteEntry> favorites, QList<Movie> titles);

    /// The title that `row` opens; the all-default title outside the list.
    Movie titleAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<FavoriteEntry> m_favorites;
    QList<Movie> m_titles;
    UrlBuilder m_posterUrl;
    Clock m_clock;
};

} // namespace kivelo
