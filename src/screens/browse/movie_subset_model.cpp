#include "screens/browse/movie_subset_model.h"

namespace kivelo {

MovieSubsetModel::MovieSubsetModel(QObject *parent)
    : TitleRowsModel(PosterUrlRole, RecentlyAddedRole, parent)
{
}

QString MovieSubsetModel::factsOf(const Movie &movie)
{
    QString info = movie.info;
    info.replace(u'/', QStringLiteral(" / "));
    return movie.year + QStringLiteral(" \u00B7 ") + info;
}

QVariant MovieSubsetModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Movie &m = titleAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m.name;
    case KeyIdRole:
        return m.keyId;
    case YearRole:
        return m.year;
    case PosterUrlRole:
        return urlOf(m.poster);
    case RecentlyAddedRole:
        return isRecentlyAdded(m);
    case FactsRole:
        return factsOf(m);
    case PosterTagRole:
        return QStringLiteral("poster_") + m.keyId + QStringLiteral("_category");
    default:
        return {};
    }
}

QHash<int, QByteArray> MovieSubsetModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {KeyIdRole, "keyId"},
        {YearRole, "year"},
        {PosterUrlRole, "posterUrl"},
        {RecentlyAddedRole, "recentlyAdded"},
        {FactsRole, "facts"},
        {PosterTagRole, "posterTag"},
    };
}

} // namespace kivelo
