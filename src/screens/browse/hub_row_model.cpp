/*
 * Adds the hub's own roles to TitleRowsModel: banner URL, rank, upper-case name and facts line,
 * leaving all other roles to the base model. open only emits openRequested with the row's title;
 * the screen decides what opening does. A year "2020", duration "1h 30m" and info "Drama/Comedy"
 * give the facts "2020 | 1h 30m | Drama | Comedy".
 */
#include "screens/browse/hub_row_model.h"

namespace kivelo {

HubRowModel::HubRowModel(QString title, bool ranked, QObject *parent)
    : TitleRowsModel(BannerUrlRole, parent), m_title(std::move(title)), m_ranked(ranked)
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
    case BannerUrlRole:
        return urlOf(m.banner);
    case RankRole:
        // Rank comes from the row position, so it follows the order the hub gave the row.
        return QString::number(index.row() + 1);
    case UpperNameRole:
        return m.name.toUpper();
    case FactsRole:
        return factsOf(m);
    default:
        return TitleRowsModel::data(index, role);
    }
}

QHash<int, QByteArray> HubRowModel::roleNames() const
{
    QHash<int, QByteArray> names = TitleRowsModel::roleNames();
    names.insert(BannerUrlRole, "bannerUrl");
    names.insert(RankRole, "rank");
    names.insert(UpperNameRole, "upperName");
    names.insert(FactsRole, "facts");
    return names;
}

void HubRowModel::open(int row)
{
    // Rows outside the list emit nothing.
    if (row < 0 || row >= rowCount())
        return;
    emit openRequested(titleAt(row));
}

} // namespace kivelo
