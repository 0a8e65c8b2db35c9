#include "models/favorite_entry.h"

#include "models/row_values.h"

namespace kivelo {

FavoriteEntry FavoriteEntry::fromMap(const QVariantMap &row)
{
    FavoriteEntry e;
    e.movieKey = rowText(row, QStringLiteral("movie_key"));
    e.title = rowText(row, QStringLiteral("title"));
    e.poster = rowText(row, QStringLiteral("poster"));
    e.year = rowText(row, QStringLiteral("year"));
    e.duration = rowText(row, QStringLiteral("duration"));
    e.genres = rowText(row, QStringLiteral("genres"));
    e.movieType = rowText(row, QStringLiteral("movie_type"));
    e.addedAt = rowInteger(row, QStringLiteral("added_at"));
    return e;
}

FavoriteEntry FavoriteEntry::fromMovie(const Movie &movie, qint64 addedAt)
{
    FavoriteEntry e;
    e.movieKey = movie.keyId;
    e.title = movie.name;
    e.poster = movie.poster;
    e.year = movie.year;
    e.duration = movie.duration;
    e.genres = movie.info;
    e.movieType = movie.movieType;
    e.addedAt = addedAt;
    return e;
}

Movie FavoriteEntry::toMovie() const
{
    Movie m;
    m.isTv = false;
    m.keyId = movieKey;
    m.name = title;
    m.poster = poster;
    m.year = year;
    m.duration = duration;
    m.info = genres;
    m.movieType = movieType;
    return m;
}

QVariantMap FavoriteEntry::toMap() const
{
    return QVariantMap{
        {QStringLiteral("movie_key"), movieKey},   {QStringLiteral("title"), title},
        {QStringLiteral("poster"), poster},        {QStringLiteral("year"), year},
        {QStringLiteral("duration"), duration},    {QStringLiteral("genres"), genres},
        {QStringLiteral("movie_type"), movieType}, {QStringLiteral("added_at"), addedAt},
    };
}

} // namespace kivelo
