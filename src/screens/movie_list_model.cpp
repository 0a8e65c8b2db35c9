/*
 * Serves a plain list of catalogue titles to QML views. Each role is computed from the stored
 * movie when it is read. Artwork addresses come from the injected builders, and the ribbon comes
 * from the injected clock. Setting the movies resets the model, and countChanged is emitted only
 * when the length changes. `movieAt` gives QML a whole title, or an empty value outside the list.
 */
#include "screens/movie_list_model.h"

#include "services/recently_added.h"

#include <QDateTime>

namespace kivelo {

namespace {

QString subtitleOf(const Movie &m)
{
    // Empty parts are dropped before joining. With no year and type "HD", a TV title gives "TV
    // Show  ·  HD".
    QStringList parts;
    for (const QString &part :
         {m.year, m.isTv ? MovieListModel::tr("TV Show") : MovieListModel::tr("Movie"),
          m.movieType}) {
        if (!part.isEmpty())
            parts << part;
    }
    // The separator is a middle dot with two spaces on each side.
    return parts.join(QStringLiteral("  \u00B7  "));
}

} // namespace

MovieListModel::MovieListModel(QObject *parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void MovieListModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    if (!m_movies.isEmpty())
        emit dataChanged(index(0), index(int(m_movies.size()) - 1), {RecentlyAddedRole});
}

void MovieListModel::setUrlBuilders(UrlBuilder poster, UrlBuilder banner)
{
    // Both address roles change at once, so the model is reset rather than signalled role by role.
    // The reset happens even when the list is empty.
    beginResetModel();
    m_posterUrl = std::move(poster);
    m_bannerUrl = std::move(banner);
    endResetModel();
}

void MovieListModel::setMovies(QList<Movie> movies)
{
    // The old size is taken before the move, because after the move m_movies holds the new list.
    const bool countChanges = movies.size() != m_movies.size();
    beginResetModel();
    m_movies = std::move(movies);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int MovieListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_movies.size());
}

QVariant MovieListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Movie &m = m_movies.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m.name;
    case KeyIdRole:
        return m.keyId;
    case YearRole:
        return m.year;
    case InfoRole:
        return m.info;
    case IsTvRole:
        return m.isTv;
    case RatingRole:
        return m.rating;
    case MovieTypeRole:
        return m.movieType;
    case DurationRole:
        return m.duration;
    case PosterUrlRole:
        // With no builder set, the address is "" rather than the raw path.
        return m_posterUrl ? m_posterUrl(m.poster) : QString();
    case BannerUrlRole:
        return m_bannerUrl ? m_bannerUrl(m.banner) : QString();
    case CreatedAtRole:
        return m.createdAt;
    case MovieRole:
        return QVariant::fromValue(m);
    case SubtitleRole:
        return subtitleOf(m);
    case RatingTextRole:
        // A rating of 0 or below counts as none and gives "". A rating of 8 gives "8.0".
        return m.rating > 0 ? QString::number(m.rating, 'f', 1) : QString();
    case RecentlyAddedRole:
        return RecentlyAddedBadge::isRecentlyAdded(m.createdAt, m.keyId, m_clock());
    default:
        return {};
    }
}

QHash<int, QByteArray> MovieListModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {KeyIdRole, "keyId"},
        {YearRole, "year"},
        {InfoRole, "info"},
        {IsTvRole, "isTv"},
        {RatingRole, "rating"},
        {MovieTypeRole, "movieType"},
        {DurationRole, "duration"},
        {PosterUrlRole, "posterUrl"},
        {BannerUrlRole, "bannerUrl"},
        {CreatedAtRole, "createdAt"},
        {MovieRole, "movie"},
        {SubtitleRole, "subtitle"},
        {RatingTextRole, "ratingText"},
        {RecentlyAddedRole, "recentlyAdded"},
    };
}

QVariant MovieListModel::movieAt(int row) const
{
    // An invalid QVariant marks a row outside the list, which QML sees as undefined.
    if (row < 0 || row >= m_movies.size())
        return {};
    return QVariant::fromValue(m_movies.at(row));
}

} // namespace kivelo
