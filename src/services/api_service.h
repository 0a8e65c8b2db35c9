#pragma once

#include "models/cast_member.h"
#include "models/movie.h"
#include "models/tv_episode.h"
#include "models/tv_season.h"
#include "services/endpoints.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <qcoro/qcorotask.h>

namespace kivelo {

class MovieBatches;

/// The remote reads of the catalogue, cast, seasons and episodes, and the
/// artwork and stream address builders. Holds nothing but the addresses, so
/// any number of instances may exist; a fetch in flight does not need its
/// instance to stay alive.
///
/// Ids and keys are placed in a request's path percent-encoded, so that a
/// value from the catalogue ("a/b", "a?b", "a#b") stays one path segment; an
/// id of "." or ".." cannot be one and is treated like an empty id.
///
/// Errors are thrown as kivelo::Error: NetworkError when no whole answer
/// arrives (within httpCatalogueDeadline() for the catalogue document, within
/// httpRequestDeadline() for every other request), FormatError for an answer
/// that is not JSON of the expected shape, Error for the catalogue's non-200
/// status.
class ApiService
{
public:
    explicit ApiService(Endpoints endpoints = Endpoints::build());

    const Endpoints &endpoints() const { return m_endpoints; }

    /// The catalogue document's titles in document order. Throws on a status
    /// other than 200 ("Failed to load movies (404)"), a network failure, a
    /// body that is not JSON, or a document of the wrong shape; never gives a
    /// partial list. With `keep`, only the titles it answers true for are
    /// returned (the others are dropped while the document is read).
    QCoro::Task<QList<Movie>> fetchMovies(std::function<bool(const Movie &)> keep = {}) const;
    /// The same titles handed to `batches` as they are read; ends once the
    /// answer's last byte has arrived, the reading still going (see
    /// fetchCatalogueInBatches).
    QCoro::Task<> fetchMoviesInBatches(std::shared_ptr<MovieBatches> batches) const;

    /// TMDB's cast of a movie or show, in TMDB's order. An empty id sends
    /// nothing and a status other than 200 gives an empty list; a network
    /// failure or a malformed body throws.
    QCoro::Task<QList<CastMember>> fetchCast(QString tmdbId, bool isTv) const;

    /// A show's seasons from TMDB in TMDB's order, seasons numbered below 0
    /// dropped. Empty id or a status other than 200: empty list.
    QCoro::Task<QList<TvSeason>> fetchTvSeasons(QString tmdbId) const;

    /// One season's episodes from TMDB in TMDB's order (their `link` is empty).
    QCoro::Task<QList<TvEpisode>> fetchTvEpisodes(QString tmdbId, int seasonNumber) const;

    /// A show's seasons from the episode database, ascending by number.
    QCoro::Task<QList<TvSeason>> fetchTvSeasonsFromFirebase(QString showKey) const;

    /// One season's episodes from the episode database, ascending by number.
    QCoro::Task<QList<TvEpisode>> fetchTvEpisodesFromFirebase(QString showKey,
                                                              int seasonNumber) const;

    /// Artwork and stream addresses: the argument appended unchanged (a path
    /// starting with "/" gives two slashes in a row); "" for an empty one.
    /// These are texts: a request goes to browserRequestUrl() of one.
    QString posterUrl(const QString &path) const;
    QString bannerUrl(const QString &path) const;
    QString profileUrl(const QString &path) const;
    /// Also "" when the link would move the address off the stream host's scheme and host
    /// (a base without its closing "/" and a link such as "@other.example/x").
    QString streamUrl(const QString &link) const;

    // Answer bodies, already parsed, to records. Each throws FormatError for
    // a shape it cannot take.

    /// {"data": [title, ...]}; a missing or null "data" is an empty list.
    /// (fetchMovies reads the body in one pass with readCatalogue, which gives
    /// the same titles without building the whole tree.)
    static QList<Movie> moviesFromDocument(const nlohmann::json &document);
    /// {"cast": [credit, ...]}; a missing or null "cast" is an empty list.
    static QList<CastMember> castFromDocument(const nlohmann::json &document);
    /// {"seasons": [season, ...]}; seasons numbered below 0 are dropped.
    static QList<TvSeason> tvSeasonsFromDocument(const nlohmann::json &document);
    /// {"episodes": [episode, ...]}.
    static QList<TvEpisode> tvEpisodesFromDocument(const nlohmann::json &document);
    /// The episode database's seasons node, walked by its shape.
    static QList<TvSeason> seasonsFromEpisodeDb(const nlohmann::json &document);
    /// The episode database's episodes node, walked by its shape.
    static QList<TvEpisode> episodesFromEpisodeDb(const nlohmann::json &document);

private:
    Endpoints m_endpoints;
};

} // namespace kivelo
