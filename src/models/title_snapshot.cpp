/*
 * Copies a title's display fields between a Movie and a database row map. fromRow and addTo use
 * the same six column names, so what addTo writes, fromRow reads back.
 */
#include "models/title_snapshot.h"

#include "models/row_values.h"

namespace kivelo {

TitleSnapshot TitleSnapshot::fromMovie(const Movie &movie)
{
    TitleSnapshot s;
    s.movieKey = movie.keyId;
    s.title = movie.name;
    s.poster = movie.poster;
    s.year = movie.year;
    s.duration = movie.duration;
    // The catalogue's info text is what the rows keep as genres.
    s.genres = movie.info;
    return s;
}

// Each column goes through rowText, so a missing or null column becomes an empty string rather
// than failing.
TitleSnapshot TitleSnapshot::fromRow(const QVariantMap &row)
{
    TitleSnapshot s;
    s.movieKey = rowText(row, QStringLiteral("movie_key"));
    s.title = rowText(row, QStringLiteral("title"));
    s.poster = rowText(row, QStringLiteral("poster"));
    s.year = rowText(row, QStringLiteral("year"));
    s.duration = rowText(row, QStringLiteral("duration"));
    s.genres = rowText(row, QStringLiteral("genres"));
    return s;
}

// insert overwrites any column of the same name already in row and leaves other columns as they
// are.
void TitleSnapshot::addTo(QVariantMap &row) const
{
    row.insert(QStringLiteral("movie_key"), movieKey);
    row.insert(QStringLiteral("title"), title);
    row.insert(QStringLiteral("poster"), poster);
    row.insert(QStringLiteral("year"), year);
    row.insert(QStringLiteral("duration"), duration);
    row.insert(QStringLiteral("genres"), genres);
}

Movie TitleSnapshot::toMovie() const
{
    Movie m;
    // The snapshot keeps no show flag, so the result is always marked as not a show; fields it
    // lacks keep Movie's defaults.
    m.isTv = false;
    m.keyId = movieKey;
    m.name = title;
    m.poster = poster;
    m.year = year;
    m.duration = duration;
    m.info = genres;
    return m;
}

} // namespace kivelo
