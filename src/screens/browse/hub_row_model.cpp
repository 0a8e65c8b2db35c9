#include "screens/browse/hub_row_model.h"

namespace kivelo {

HubRowModel::HubRowModel(QString title, bool ranked, QObject *parent)
    : TitleRowsModel(BannerUrlRole, RecentlyAddedRole, parent), m_title(std::move(title)),
      m_ranked(ranked)
{
}

QString HubRowModel::factsOf(const Movie &movie)
{
    QString info = movie.info;
    info.replace(QLatin1Char('/'), QLatin1String(" | "));
    return movie.year + QLatin1String(" | ") + movie.duration + QLatin1String(" | ") + info;
}

QVariant HubRowModel::data(const QModelIndex &index, int role) const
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
    case BannerUrlRole:
        return urlOf(m.banner);
    case RecentlyAddedRole:
        return isRecentlyAdded(m);
    case RankRole:
        return QString::number(index.row() + 1);
    case UpperNameRole:
        return m.name.toUpper();
    case FactsRole:
        return factsOf(m);
    case MovieRole:
        return QVariant::fromValue(m);
    default:
        return {};
    }
}

QHash<int, QByteArray> HubRowModel::roleNames() const
{
    return {
        {NameRole, "name"},           {KeyIdRole, "keyId"},
        {BannerUrlRole, "bannerUrl"}, {RecentlyAddedRole, "recentlyAdded"},
        {RankRole, "rank"},           {UpperNameRole, "upperName"},
        {FactsRole, "facts"},         {MovieRole, "movie"},
    };
}

void HubRowModel::open(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    emit openRequested(titleAt(row));
}

} // namespace kivelo
