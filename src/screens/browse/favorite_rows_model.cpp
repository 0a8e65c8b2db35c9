/*
 * List model of the user's favorites. Each row pairs a FavoriteEntry with the Movie at the same
 * index, which supplies the rating and description. Roles turn the pair into display strings for
 * QML, the details role joining them into lines. Poster URLs and the current time come from
 * injected functions; replacing either refreshes only its own role on every row. setRows keeps the
 * view's rows when the keys are unchanged and resets the model otherwise.
 */
#include "screens/browse/favorite_rows_model.h"

#include "services/recently_added.h"

#include <QDateTime>
#include <QStringList>

namespace kivelo {

FavoriteRowsModel::FavoriteRowsModel(QObject *parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void FavoriteRowsModel::setPosterUrlBuilder(UrlBuilder poster)
{
    m_posterUrl = std::move(poster);
    // Only the poster role is refreshed, so other cached data stays.
    if (!m_favorites.isEmpty())
        emit dataChanged(index(0), index(int(m_favorites.size()) - 1), {PosterUrlRole});
}

void FavoriteRowsModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    // Only the recently-added role depends on the clock, so only it is refreshed.
    if (!m_favorites.isEmpty())
        emit dataChanged(index(0), index(int(m_favorites.size()) - 1), {RecentlyAddedRole});
}

void FavoriteRowsModel::setRows(QList<FavoriteEntry> favorites, QList<Movie> titles)
{
    // The two lists are parallel by index.
    Q_ASSERT(favorites.size() == titles.size());
    // Pads with default Movies, or trims, so titles can be indexed by any favorite row even when
    // the sizes differ in builds without asserts.
    titles.resize(favorites.size());
    // An empty old list never counts as the same, so the first fill always resets.
    bool sameKeys = !m_favorites.isEmpty() && favorites.size() == m_favorites.size();
    for (qsizetype i = 0; sameKeys && i < favorites.size(); ++i)
        sameKeys = favorites.at(i).movieKey == m_favorites.at(i).movieKey;
    if (sameKeys) {
        m_favorites = std::move(favorites);
        m_titles = std::move(titles);
        // The same keys in the same order refresh every row in place. Example: old [a,b] and new
        // [a,b] refresh, while new [b,a] resets with an unchanged count and no countChanged.
        emit dataChanged(index(0), index(int(m_favorites.size()) - 1));
        return;
    }
    const bool countChanges = favorites.size() != m_favorites.size();
    beginResetModel();
    m_favorites = std::move(favorites);
    m_titles = std::move(titles);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

Movie FavoriteRowsModel::titleAt(int row) const
{
    // Out-of-range rows give a default Movie.
    if (row < 0 || row >= m_titles.size())
        return {};
    return m_titles.at(row);
}

int FavoriteRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list, so no index has children.
    return parent.isValid() ? 0 : int(m_favorites.size());
}

QVariant FavoriteRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const FavoriteEntry &f = m_favorites.at(index.row());
    const Movie &found = m_titles.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return f.title;
    case MovieKeyRole:
        return f.movieKey;
    case PosterUrlRole:
        return m_posterUrl ? m_posterUrl(f.poster) : QString();
    case YearGenresRole:
        // Joined even when the year or genres are empty.
        return f.year + QLatin1String(" - ") + f.genres;
    case DurationLineRole:
        return f.duration + QStringLiteral(" \u2022 ") +
               (f.movieType.isEmpty() ? tr("Movie") : f.movieType);
    case RatingTextRole:
        // Shown to one decimal, so 8 reads "8.0"; ratings of 0 or less give an empty text, and
        // hasRating is false for them.
        return found.rating > 0 ? QString::number(found.rating, 'f', 1) : QString();
    case HasRatingRole:
        return found.rating > 0;
    case DescriptionRole:
        return found.description;
    case HasDescriptionRole:
        return !found.description.isEmpty();
    case RecentlyAddedRole:
        // Computed at each read from the clock's present time, so the badge updates only when the
        // role is read again or setClock refreshes it.
        return RecentlyAddedBadge::isRecentlyAdded(0, f.movieKey, m_clock());
    case DetailsRole: {
        // The year and duration lines are always present; the rating and description lines only
        // when HasRole and HasDescription would be true.
        QStringList lines{data(index, YearGenresRole).toString(),
                          data(index, DurationLineRole).toString()};
        if (found.rating > 0)
            lines << QStringLiteral("\u2605 ") + data(index, RatingTextRole).toString();
        if (!found.description.isEmpty())
            lines << found.description;
        return lines.join(QLatin1Char('\n'));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> FavoriteRowsModel::roleNames() const
{
    // This hash replaces the default names, so QML has no "display" role and reads the title as
    // "title".
    return {
        {TitleRole, "title"},
        {MovieKeyRole, "movieKey"},
        {PosterUrlRole, "posterUrl"},
        {YearGenresRole, "yearGenres"},
        {DurationLineRole, "durationLine"},
        {RatingTextRole, "ratingText"},
        {HasRatingRole, "hasRating"},
        {DescriptionRole, "description"},
        {HasDescriptionRole, "hasDescription"},
        {RecentlyAddedRole, "recentlyAdded"},
        {DetailsRole, "details"},
    };
}

} // namespace kivelo
