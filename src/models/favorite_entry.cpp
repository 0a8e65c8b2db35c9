/*
 * Maps a favourite to and from its table row and a Movie. TitleSnapshot handles the shared title
 * columns, and this type adds movie_type and added_at.
 */
#include "models/favorite_entry.h"

#include "models/row_values.h"

namespace kivelo {

FavoriteEntry FavoriteEntry::fromMap(const QVariantMap &row)
{
    return FavoriteEntry{TitleSnapshot::fromRow(row), rowText(row, QStringLiteral("movie_type")),
                         rowInteger(row, QStringLiteral("added_at"))};
}

FavoriteEntry FavoriteEntry::fromMovie(const Movie &movie, qint64 addedAt)
{
    return FavoriteEntry{TitleSnapshot::fromMovie(movie), movie.movieType, addedAt};
}

Movie FavoriteEntry::toMovie() const
{
    Movie m = TitleSnapshot::toMovie();
    m.movieType = movieType;
    return m;
}

QVariantMap FavoriteEntry::toMap() const
{
    QVariantMap row{
        {QStringLiteral("movie_type"), movieType},
        {QStringLiteral("added_at"), addedAt},
    };
    // The snapshot's columns join the same map, so one row holds both sets.
    addTo(row);
    return row;
}

} // namespace kivelo
