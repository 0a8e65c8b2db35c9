/*
 * Serves one titled hub row, such as a carousel or a ranked list, as positions into a shared
 * catalogue list. Each card's banner address, recently-added ribbon, rank and facts line are
 * computed on every read in `data`. Replacing the builder or the clock signals only the role it
 * feeds. `setRows` reports whether anything was reset, and tapping a card emits the card's title.
 */
#include "screens/hub_row_model.h"

#include "services/recently_added.h"

#include <QDateTime>

namespace kivelo {

HubRowModel::HubRowModel(QString title, bool ranked, QObject *parent)
    : QAbstractListModel(parent), m_title(std::move(title)), m_ranked(ranked),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void HubRowModel::setBannerUrlBuilder(UrlBuilder banner)
{
    m_bannerUrl = std::move(banner);
    // Only the banner role depends on the builder, so views refresh that role alone, with no
    // reset. An empty row emits nothing.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {BannerUrlRole});
}

void HubRowModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {RecentlyAddedRole});
}

bool HubRowModel::setRows(QList<Movie> catalogue, QList<int> rows)
{
    // The same positions of the same list: the cards stay as they are, and
    // with them the row's scroll position and the carousel's page.
    if (m_catalogue.isSharedWith(catalogue) && m_rows == rows)
        return false;
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_catalogue = std::move(catalogue);
    m_rows = std::move(rows);
    endResetModel();
    // countChanged is emitted only when the count differs, so a list swapped for another of the
    // same length emits just the reset.
    if (countChanges)
        emit countChanged();
    return true;
}

int HubRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString HubRowModel::factsOf(const Movie &movie)
{
    QString info = movie.info;
    // Each "/" becomes " | ", so year "2020", duration "2h" and info "Drama/Action" give "2020 |
    // 2h | Drama | Action". Empty parts still keep their separators.
    info.replace(QLatin1Char('/'), QLatin1String(" | "));
    return movie.year + QLatin1String(" | ") + movie.duration + QLatin1String(" | ") + info;
}

QVariant HubRowModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Movie &m = movieAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m.name;
    case KeyIdRole:
        return m.keyId;
    case BannerUrlRole:
        return m_bannerUrl ? m_bannerUrl(m.banner) : QString();
    case RecentlyAddedRole:
        // The clock is read on every call, so the ribbon follows the injected clock in tests.
        return RecentlyAddedBadge::isRecentlyAdded(m.createdAt, m.keyId, m_clock());
    case RankRole:
        // The rank counts from 1: row 0 shows "1".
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
    // Out-of-range rows are ignored, so a tap from a delegate that is being destroyed cannot read
    // past the list.
    if (row < 0 || row >= m_rows.size())
        return;
    emit openRequested(movieAt(row));
}

} // namespace kivelo
