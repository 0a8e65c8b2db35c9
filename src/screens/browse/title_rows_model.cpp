/*
 * Serves a list view with titles picked by position from one shared catalogue list. setRows
 * updates those positions in place by comparing them with the old ones and telling views about
 * removed, changed and inserted rows as separate steps, rather than resetting. Delegates read the
 * name, key, recently-added flag and whole title through data. Subclasses add their own roles and
 * reach titles through titleAt. Replacing the address builder or the clock marks the role that
 * depends on it as changed in every row.
 */
#include "screens/browse/title_rows_model.h"

#include "services/recently_added.h"

#include <QDateTime>
#include <algorithm>

namespace kivelo {

TitleRowsModel::TitleRowsModel(int urlRole, QObject *parent)
    : QAbstractListModel(parent), m_urlRole(urlRole),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

QVariant TitleRowsModel::data(const QModelIndex &index, int role) const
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
    case RecentlyAddedRole:
        return isRecentlyAdded(m);
    case MovieRole:
        return QVariant::fromValue(m);
    default:
        return {};
    }
}

QHash<int, QByteArray> TitleRowsModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {KeyIdRole, "keyId"},
        {RecentlyAddedRole, "recentlyAdded"},
        {MovieRole, "movie"},
    };
}

void TitleRowsModel::allRowsChanged(int role)
{
    // An empty model has no valid index range, so nothing is emitted.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {role});
}

void TitleRowsModel::setUrlBuilder(UrlBuilder url)
{
    m_url = std::move(url);
    allRowsChanged(m_urlRole);
}

void TitleRowsModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    allRowsChanged(RecentlyAddedRole);
}

bool TitleRowsModel::setRows(QList<Movie> catalogue, QList<int> rows)
{
    // A position outside the list would show a row without a title.
    rows.removeIf([n = catalogue.size()](int row) { return row < 0 || row >= n; });
    // isSharedWith tells whether both lists share one block of data. Two empty lists also count as
    // the same, so setting no rows on an empty model reports no change.
    const bool sameList =
        m_catalogue.isSharedWith(catalogue) || (m_catalogue.isEmpty() && catalogue.isEmpty());
    if (sameList && rows == m_rows)
        return false;

    const int before = int(m_rows.size());
    const int after = int(rows.size());
    // Example: 5 rows becoming 3 first removes rows 3..4, then compares rows 0..2.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    // The kept rows first, then the new ones after them, so that views and
    // proxies see every step in a consistent state. A row changes when it
    // shows another title; with a new list every kept row is refreshed.
    const int common = std::min(before, after);
    int firstChanged = -1;
    int lastChanged = -1;
    for (int i = 0; i < common; ++i) {
        // With a different catalogue, even a position that stays equal may name another title, so
        // each kept row is marked changed.
        if (!sameList || m_rows.at(i) != rows.at(i)) {
            if (firstChanged < 0)
                firstChanged = i;
            lastChanged = i;
        }
    }
    m_catalogue = std::move(catalogue);
    if (after > before) {
        // When growing, m_rows holds only the kept part while dataChanged is emitted, so views
        // still count `before` rows until beginInsertRows. Example: going from 2 rows to 5 marks
        // rows 0..1 changed, then inserts rows 2..4.
        m_rows = rows.mid(0, common);
    } else {
        m_rows = std::move(rows);
    }
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows = std::move(rows);
        endInsertRows();
    }
    if (after != before)
        emit countChanged();
    return true;
}

Movie TitleRowsModel::movieAt(int row) const
{
    // Out-of-range rows give a default Movie, so callers may pass any row without checking first.
    if (row < 0 || row >= m_rows.size())
        return {};
    return titleAt(row);
}

int TitleRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

bool TitleRowsModel::isRow(const QModelIndex &index) const
{
    // checkIndex rejects indexes of other models and rows past the end, so titleAt is only reached
    // for real rows.
    return checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid);
}

bool TitleRowsModel::isRecentlyAdded(const Movie &movie) const
{
    return RecentlyAddedBadge::isRecentlyAdded(movie.createdAt, movie.keyId, m_clock());
}

} // namespace kivelo
