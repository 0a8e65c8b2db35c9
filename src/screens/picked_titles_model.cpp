/*
 * Shows a chosen subset of a catalogue list as a Qt list model. The model keeps the whole
 * catalogue plus a list of indexes into it, and data() resolves each row through those indexes to
 * a Movie, working out the requested role on demand. setRows either refreshes rows in place or
 * resets the model. The poster URL builder and clock are swappable callables; replacing one
 * refreshes only the role that depends on it.
 */
#include "screens/picked_titles_model.h"

#include "services/recently_added.h"

#include <QDateTime>

namespace kivelo {

// The default clock reads wall time, so RecentlyAddedRole reflects the moment a row is asked for.
PickedTitlesModel::PickedTitlesModel(FactsStyle style, QObject *parent)
    : QAbstractListModel(parent), m_style(style),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
}

void PickedTitlesModel::setPosterUrlBuilder(UrlBuilder poster)
{
    m_posterUrl = std::move(poster);
    // An empty model has no valid index range, so no dataChanged is sent then.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {PosterUrlRole});
}

void PickedTitlesModel::setClock(Clock clock)
{
    m_clock = std::move(clock);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {RecentlyAddedRole});
}

bool PickedTitlesModel::sameTitles(const QList<Movie> &catalogue, const QList<int> &rows) const
{
    if (rows.size() != m_rows.size())
        return false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Compares keyId position by position, reading old titles through the old catalogue and
        // new ones through the new, so a title that moved within the catalogue still matches.
        // Every entry of rows must be a valid catalogue index.
        if (catalogue.at(rows.at(i)).keyId != m_catalogue.at(m_rows.at(i)).keyId)
            return false;
    }
    return true;
}

void PickedTitlesModel::setRows(QList<Movie> catalogue, QList<int> rows)
{
    // The in-place path needs a non-empty old list, because an empty one would make the
    // dataChanged range invalid.
    if (!m_rows.isEmpty() && sameTitles(catalogue, rows)) {
        m_catalogue = std::move(catalogue);
        m_rows = std::move(rows);
        // No role list is passed, so every role of every row counts as changed; the count stays
        // the same, so countChanged is not sent.
        emit dataChanged(index(0), index(int(m_rows.size()) - 1));
        return;
    }
    // Read before the move, since afterwards m_rows holds the new list.
    const bool countChanges = rows.size() != m_rows.size();
    beginResetModel();
    m_catalogue = std::move(catalogue);
    m_rows = std::move(rows);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

Movie PickedTitlesModel::movieAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    return m_catalogue.at(m_rows.at(row));
}

int PickedTitlesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant PickedTitlesModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes, indexes from other models and child indexes, so the lookups below
    // stay inside m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Movie &m = m_catalogue.at(m_rows.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return m.name;
    case KeyIdRole:
        return m.keyId;
    case PosterUrlRole:
        return m_posterUrl ? m_posterUrl(m.poster) : QString();
    case IsTvRole:
        return m.isTv;
    case KindRole:
        return m.isTv ? tr("TV Show") : tr("Movie");
    case FactsRole: {
        // With year "2019" and info "Drama/Crime", SlashesAsBars gives "2019 | Drama | Crime" and
        // InfoAsIs gives "2019 | Drama/Crime"; only the temporary copy is edited.
        const QString info = m_style == FactsStyle::SlashesAsBars
                                 ? QString(m.info).replace(QLatin1Char('/'), QLatin1String(" | "))
                                 : m.info;
        return m.year + QLatin1String(" | ") + info;
    }
    case RatingTextRole:
        return QString::number(m.rating, 'f', 1);
    case RecentlyAddedRole:
        // Worked out against the clock on each call; the dataChanged in setClock is what makes
        // views ask again.
        return RecentlyAddedBadge::isRecentlyAdded(m.createdAt, m.keyId, m_clock());
    case MovieRole:
        return QVariant::fromValue(m);
    default:
        return {};
    }
}

QHash<int, QByteArray> PickedTitlesModel::roleNames() const
{
    // DisplayRole has no name here, so QML delegates reach the title through "name".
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
