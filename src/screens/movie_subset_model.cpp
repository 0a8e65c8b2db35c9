/*
 * Shows chosen positions of one source list of titles. The positions change in place, without
 * resets, so delegates that stay on screen keep their state while a filter narrows or widens.
 * `setSource` replaces the list and empties the positions. After that, `setRows` says which source
 * entries show and in what order. Each role is computed on read from the source entry that the row
 * points to.
 */
#include "screens/movie_subset_model.h"

#include "services/recently_added.h"

#include <QDateTime>
#include <algorithm>

namespace kivelo {

MovieSubsetModel::MovieSubsetModel(QObject *parent)
    : QAbstractListModel(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void MovieSubsetModel::setPosterUrlBuilder(UrlBuilder poster)
{
    m_posterUrl = std::move(poster);
    // Only the poster role depends on this builder, so only that role is signalled.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {PosterUrlRole});
}

void MovieSubsetModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {RecentlyAddedRole});
}

void MovieSubsetModel::setSource(QList<Movie> movies)
{
    // The positions are always cleared, so the count changes only if some rows were shown. A
    // second empty source emits no countChanged.
    const bool countChanges = !m_rows.isEmpty();
    beginResetModel();
    m_source = std::move(movies);
    m_rows.clear();
    endResetModel();
    if (countChanges)
        emit countChanged();
}

void MovieSubsetModel::setRows(QList<int> rows)
{
    // A position outside the source would show a row without a title.
    rows.removeIf([n = m_source.size()](int row) { return row < 0 || row >= n; });
    if (rows == m_rows)
        return;
    // Changed place by place, not reset: a row that stays keeps its delegate
    // (and its entry animation is not played again while the user types);
    // only rows beyond the old end are new.
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    // Surplus rows are removed first, which leaves `before` and `after` sharing a common length
    // that the loop below walks.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows.resize(after);
        endRemoveRows();
    }
    int firstChanged = -1;
    int lastChanged = -1;
    // For example, old [3, 5, 7] and new [3, 9]: row 2 is removed above, then row 1 changes from 5
    // to 9 and is signalled as dataChanged(1, 1).
    for (int i = 0, common = std::min(before, after); i < common; ++i) {
        if (m_rows.at(i) != rows.at(i)) {
            m_rows[i] = rows.at(i);
            if (firstChanged < 0)
                firstChanged = i;
            lastChanged = i;
        }
    }
    if (firstChanged >= 0)
        emit dataChanged(index(firstChanged), index(lastChanged));
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        // The common prefix already matches `rows`, so taking the whole list is the same as
        // appending the tail inside the insert bracket. For example, [3, 5] to [3, 6, 8] changes
        // row 1, then inserts row 2.
        m_rows = std::move(rows);
        endInsertRows();
    }
    if (after != before)
        emit countChanged();
}

Movie MovieSubsetModel::movieAt(int row) const
{
    // Outside the rows this returns a default-constructed Movie, not the source's first entry.
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_source.at(m_rows.at(row));
}

int MovieSubsetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString MovieSubsetModel::factsOf(const Movie &movie)
{
    QString info = movie.info;
    // Year "2019" and info "Drama/Comedy" give "2019 · Drama / Comedy".
    info.replace(u'/', QStringLiteral(" / "));
    return movie.year + QStringLiteral(" \u00B7 ") + info;
}

QVariant MovieSubsetModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    // setRows keeps every stored position inside the source, so this lookup cannot go out of
    // range.
    const Movie &m = m_source.at(m_rows.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m.name;
    case KeyIdRole:
        return m.keyId;
    case YearRole:
        return m.year;
    case PosterUrlRole:
        return m_posterUrl ? m_posterUrl(m.poster) : QString();
    case RecentlyAddedRole:
        return RecentlyAddedBadge::isRecentlyAdded(m.createdAt, m.keyId, m_clock());
    case FactsRole:
        return factsOf(m);
    case PosterTagRole:
        // Key "42" gives "poster_42_category".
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
