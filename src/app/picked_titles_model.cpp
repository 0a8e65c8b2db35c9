#include "app/picked_titles_model.h"

namespace kivelo {

PickedTitlesModel::PickedTitlesModel(FactsStyle style, QObject *parent)
    : TitleRowsModel(PosterUrlRole, RecentlyAddedRole, parent), m_style(style)
{
}

QVariant PickedTitlesModel::data(const QModelIndex &index, int role) const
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
    case PosterUrlRole:
        return urlOf(m.poster);
    case IsTvRole:
        return m.isTv;
    case KindRole:
        return m.isTv ? tr("TV Show") : tr("Movie");
    case FactsRole: {
        const QString info = m_style == FactsStyle::SlashesAsBars
                                 ? QString(m.info).replace(QLatin1Char('/'), QLatin1String(" | "))
                                 : m.info;
        return m.year + QLatin1String(" | ") + info;
    }
    case RatingTextRole:
        return QString::number(m.rating, 'f', 1);
    case RecentlyAddedRole:
        return isRecentlyAdded(m);
    case MovieRole:
        return QVariant::fromValue(m);
    default:
        return {};
    }
}

QHash<int, QByteArray> PickedTitlesModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {KeyIdRole, "keyId"},
        {PosterUrlRole, "posterUrl"},
        {IsTvRole, "isTv"},
        {KindRole, "kind"},
        {FactsRole, "facts"},
        {RatingTextRole, "ratingText"},
        {RecentlyAddedRole, "recentlyAdded"},
        {MovieRole, "movie"},
    };
}

} // namespace kivelo
