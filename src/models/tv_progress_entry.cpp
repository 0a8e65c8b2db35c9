/*
 * Converts a tv_progress row between its column map and TvProgressEntry. fromMap reads columns
 * with rowText and rowInteger, and toMap writes the same five names back.
 */
#include "models/tv_progress_entry.h"

#include "models/row_values.h"

namespace kivelo {

TvProgressEntry TvProgressEntry::fromMap(const QVariantMap &row)
{
    TvProgressEntry e;
    e.showKey = rowText(row, QStringLiteral("show_key"));
    // rowInteger cuts a fractional number toward zero, so a stored 3.9 reads as season 3.
    e.seasonNumber = rowInteger(row, QStringLiteral("season_number"));
    e.episodeNumber = rowInteger(row, QStringLiteral("episode_number"));
    e.positionMs = rowInteger(row, QStringLiteral("position_ms"));
    e.updatedAt = rowInteger(row, QStringLiteral("updated_at"));
    return e;
}

QVariantMap TvProgressEntry::toMap() const
{
    return QVariantMap{
        {QStringLiteral("show_key"), showKey},
        {QStringLiteral("season_number"), seasonNumber},
        {QStringLiteral("episode_number"), episodeNumber},
        {QStringLiteral("position_ms"), positionMs},
        {QStringLiteral("updated_at"), updatedAt},
    };
}

} // namespace kivelo
