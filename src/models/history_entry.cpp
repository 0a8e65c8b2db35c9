#include "models/history_entry.h"

#include "models/row_values.h"

namespace kivelo {

HistoryEntry HistoryEntry::fromMap(const QVariantMap &row)
{
    HistoryEntry e;
    e.movieKey = rowText(row, QStringLiteral("movie_key"));
    e.title = rowText(row, QStringLiteral("title"));
    e.poster = rowText(row, QStringLiteral("poster"));
    e.year = rowText(row, QStringLiteral("year"));
    e.duration = rowText(row, QStringLiteral("duration"));
    e.genres = rowText(row, QStringLiteral("genres"));
    e.playedAt = rowInteger(row, QStringLiteral("played_at"));
    e.lastPosition = rowInteger(row, QStringLiteral("last_position"));
    return e;
}

HistoryEntry HistoryEntry::fromMovie(const Movie &movie, qint64 playedAt, qint64 lastPosition)
{
    HistoryEntry e;
    e.movieKey = movie.keyId;
    e.title = movie.name;
    e.poster = movie.poster;
    e.year = movie.year;
    e.duration = movie.duration;
    e.genres = movie.info;
    e.playedAt = playedAt;
    e.lastPosition = lastPosition;
    return e;
}

QVariantMap HistoryEntry::toMap() const
{
    return QVariantMap{
        {QStringLiteral("movie_key"), movieKey}, {QStringLiteral("title"), title},
        {QStringLiteral("poster"), poster},      {QStringLiteral("year"), year},
        {QStringLiteral("duration"), duration},  {QStringLiteral("genres"), genres},
        {QStringLiteral("played_at"), playedAt}, {QStringLiteral("last_position"), lastPosition},
    };
}

} // namespace kivelo
