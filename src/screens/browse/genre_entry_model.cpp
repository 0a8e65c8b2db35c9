/*
 * Holds the genre entries, the catalogue whose positions they store, and m_shown: the indices into
 * m_entries that pass the current query, one per row. setEntries replaces everything and reapplies
 * the stored query; setQuery recomputes the shown indices and hands them to setShown, which resets
 * only when they differ. countChanged is emitted only when the number of shown rows changes.
 */
#include "screens/browse/genre_entry_model.h"

#include "screens/browse/genres_screen.h"

namespace kivelo {

GenreEntryModel::GenreEntryModel(QObject *parent) : QAbstractListModel(parent) {}

void GenreEntryModel::setEntries(QList<Movie> catalogue, QList<GenreEntry> entries)
{
    // Taken before the reset so the row count can be compared afterwards.
    const qsizetype before = m_shown.size();
    beginResetModel();
    m_catalogue = std::move(catalogue);
    m_entries = std::move(entries);
    m_shown.clear();
    // The stored query is applied to the new entries, so a search typed before a reload still
    // narrows it.
    for (int i = 0, n = int(m_entries.size()); i < n; ++i) {
        if (GenresScreen::_keeps(m_entries.at(i).name, m_query))
            m_shown.append(i);
    }
    endResetModel();
    if (before != m_shown.size())
        emit countChanged();
}

void GenreEntryModel::setQuery(const QString &query)
{
    m_query = query;
    QList<int> shown;
    for (int i = 0, n = int(m_entries.size()); i < n; ++i) {
        if (GenresScreen::_keeps(m_entries.at(i).name, query))
            shown.append(i);
    }
    setShown(std::move(shown));
}

void GenreEntryModel::setShown(QList<int> shown)
{
    // Unchanged indices cause no reset, so a view keeps its delegates.
    if (shown == m_shown)
        return;
    const bool countChanges = shown.size() != m_shown.size();
    beginResetModel();
    m_shown = std::move(shown);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

const GenreEntry *GenreEntryModel::entryAt(int row) const
{
    if (row < 0 || row >= m_shown.size())
        return nullptr;
    // Rows go through m_shown: with entries Action, Drama, Horror and query "r", m_shown is [1, 2]
    // and row 1 is Horror.
    return &m_entries.at(m_shown.at(row));
}

int GenreEntryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant GenreEntryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const GenreEntry &entry = m_entries.at(m_shown.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return entry.name;
    case TitleCountRole:
        return int(entry.movies.size());
    case CountTextRole:
        // The English word stays plural for a single title too; a translation
        // may give its language's forms.
        return tr("%n titles", nullptr, int(entry.movies.size()));
    case PreviewsRole: {
        QVariantList pictures;
        // Always kGenrePreviewSize maps; a column past the preview gets present false and an empty
        // URL.
        for (int column = 0; column < kGenrePreviewSize; ++column) {
            const bool present = column < entry.preview.size();
            const QString url = present && m_posterUrl
                                    ? m_posterUrl(m_catalogue.at(entry.preview.at(column)).poster)
                                    : QString();
            pictures.append(QVariantMap{{QStringLiteral("posterUrl"), url},
                                        {QStringLiteral("present"), present}});
        }
        return pictures;
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> GenreEntryModel::roleNames() const
{
    return {
        {NameRole, "name"},
        {TitleCountRole, "titleCount"},
        {CountTextRole, "countText"},
        {PreviewsRole, "previews"},
    };
}

} // namespace kivelo
