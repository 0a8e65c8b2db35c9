/*
 * Maps a history row to and from HistoryEntry. The shared title columns are left to TitleSnapshot,
 * and this type handles played_at and last_position itself.
 */
#include "models/history_entry.h"

#include "models/row_values.h"

namespace kivelo {

HistoryEntry HistoryEntry::fromMap(const QVariantMap &row)
{
    return HistoryEntry{TitleSnapshot::fromRow(row), rowInteger(row, QStringLiteral("played_at")),
                        rowInteger(row, QStringLiteral("last_position"))};
}

HistoryEntry HistoryEntry::fromMovie(const Movie &movie, qint64 playedAt, qint64 lastPosition)
{
    return HistoryEntry{TitleSnapshot::fromMovie(movie), playedAt, lastPosition};
}

QVariantMap HistoryEntry::toMap() const
{
    QVariantMap row{
        {QStringLiteral("played_at"), playedAt},
        {QStringLiteral("last_position"), lastPosition},
    };
    // The base's title columns join the same map as the two playback columns.
    addTo(row);
    return row;
}

} // namespace kivelo
