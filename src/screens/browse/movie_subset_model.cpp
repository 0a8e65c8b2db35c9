/*
 * Gives the category and search delegates their per-row values: the year, a poster address made by
 * urlOf, a facts line and a poster tag, each worked out from the title at that row when it is
 * asked for. Any other role goes to TitleRowsModel, and roleNames adds the four QML names to those
 * of the base.
 */
#include "screens/browse/movie_subset_model.h"

namespace kivelo {

MovieSubsetModel::MovieSubsetModel(QObject *parent) : TitleRowsModel(PosterUrlRole, parent) {}

QString MovieSubsetModel::factsOf(const Movie &movie)
{
    QString info = movie.info;
    // Spacing every slash turns an info of "Drama/Crime" into "Drama / Crime", so the line reads
    // year, " · ", then "Drama / Crime".
    info.replace(u'/', QStringLiteral(" / "));
    return movie.year + QStringLiteral(" \u00B7 ") + info;
}

QVariant MovieSubsetModel::data(const QModelIndex &index, int role) const
{
    if (!isRow(index))
        return {};
    const Movie &m = titleAt(index.row());
    switch (role) {
    case YearRole:
        return m.year;
    case PosterUrlRole:
        return urlOf(m.poster);
    case FactsRole:
        return factsOf(m);
    case PosterTagRole:
        return QStringLiteral("poster_") + m.keyId + QStringLiteral("_category");
    default:
        return TitleRowsModel::data(index, role);
    }
}

QHash<int, QByteArray> MovieSubsetModel::roleNames() const
{
    QHash<int, QByteArray> names = TitleRowsModel::roleNames();
    names.insert(YearRole, "year");
    names.insert(PosterUrlRole, "posterUrl");
    names.insert(FactsRole, "facts");
    names.insert(PosterTagRole, "posterTag");
    return names;
}

} // namespace kivelo
