#pragma once

#include "models/movie.h"
#include "models/tv_episode.h"
#include "models/tv_season.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

/// The rules the detail page and the trailer screen follow, as pure
/// functions: labels, the related ranking, addresses and the keys tried for a
/// show's seasons. Nothing here waits or touches a screen.
namespace kivelo::detail_rules {

/// Where the stored progress of a show resumes.
struct Resume
{
    int season = 0;
    int episode = 0;
};

/// `n` in decimal, padded with "0" to at least two characters.
QString _two(int n);

/// The play button's label.
QString _playLabel(const Movie &movie, const std::optional<Resume> &resume,
                   const std::optional<TvSeason> &selectedSeason, bool episodesEmpty);

/// The rating rounded half away from zero, within 0..5 (not scaled).
int _filledStars(double rating);

/// "★ " + the rating with one decimal (7 gives "★ 7.0").
QString _ratingChip(double rating);

/// The title's genres lower-cased, duplicates kept.
QStringList _genres(const Movie &movie);

/// Up to 12 titles of `catalogue` related to `movie` by shared genres, best
/// first. Gives positions into `catalogue`.
QList<int> _pickRelated(const Movie &movie, const QList<Movie> &catalogue);

/// The titles of `catalogue` whose genre text contains `genre`, ignoring
/// letter case, in catalogue order.
QList<Movie> titlesOfGenre(const QList<Movie> &catalogue, const QString &genre);

/// The episode-database keys tried for a title's seasons, in order.
QStringList _firebaseKeysForMovie(const Movie &movie);

/// The season play resumes in: the first of `seasons` with the resume's
/// number, else the first season. `seasons` must not be empty.
TvSeason resumeSeason(const QList<TvSeason> &seasons, const Resume &resume);

/// The episode play starts: the one whose number + 1 is `episodeNumber`
/// (stored progress counts from 1), else the first. `episodes` must not be
/// empty.
TvEpisode episodeToPlay(const QList<TvEpisode> &episodes, std::optional<int> episodeNumber);

/// A person's name as a page-address slug.
QString _slugifyName(const QString &name);

/// The person page of a credit; empty for an id not above 0.
QString personPageUrl(const QString &personPageBase, qint64 id, const QString &name);

/// The trailer's page for `trailerId`, the id sent as a query value.
QUrl trailerUrl(const QString &watchBase, const QString &trailerId);

/// The notice after a download request: `taskId` is the download started,
/// none when it could not start.
QString downloadNotice(const std::optional<QString> &taskId, const QString &name);

} // namespace kivelo::detail_rules
