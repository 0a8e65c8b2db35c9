#include "services/api_service.h"
#include "services/catalogue_download.h"

#include "common/errors.h"
#include "models/json_fields.h"
#include "services/background_work.h"
#include "services/body_decoding.h"
#include "services/catalogue_reader.h"
#include "services/http_client.h"
#include "services/net_log.h"
#include "services/request_url.h"

#include <QUrl>
#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <vector>

namespace kivelo {

namespace {

using json_fields::kindName;

/// An id or key as one path segment of a request address. Nothing when it is
/// empty or a dot segment ("." or ".."), which no encoding keeps from moving
/// the request to another path.
std::optional<QString> pathSegment(const QString &value)
{
    if (value.isEmpty() || value == u"." || value == u"..")
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

/// The member `key` of an answer that must be an object: nothing when the
/// member is missing or null, else it must be an array.
const nlohmann::json *arrayMember(const nlohmann::json &document, const char *key,
                                  const QString &what)
{
    if (!document.is_object())
        throw FormatError(QStringLiteral("%1 is %2, not an object").arg(what, kindName(document)));
    const auto it = document.find(key);
    if (it == document.end() || it->is_null())
        return nullptr;
    if (!it->is_array()) {
        throw FormatError(QStringLiteral("Member \"%1\" is %2, not an array")
                              .arg(QString::fromLatin1(key), kindName(*it)));
    }
    return &*it;
}

/// Maps every element of an array that must hold only objects.
template <typename T, typename FromObject>
QList<T> mapObjects(const nlohmann::json *array, const QString &what, FromObject fromObject)
{
    QList<T> records;
    if (!array)
        return records;
    records.reserve(qsizetype(array->size()));
    qsizetype index = 0;
    for (const auto &element : *array) {
        if (!element.is_object()) {
            throw FormatError(QStringLiteral("%1 %2 is %3, not an object")
                                  .arg(what)
                                  .arg(index)
                                  .arg(kindName(element)));
        }
        records.append(fromObject(element));
        ++index;
    }
    return records;
}

/// A season key of the episode database as a decimal integer ("2", "-1",
/// "+3"); 0 when it is not one or does not fit an int.
int decimalKey(std::string_view key)
{
    if (key.size() > 1 && key.front() == '+' && key[1] >= '0' && key[1] <= '9')
        key.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    return key.empty() || error != std::errc() || end != key.data() + key.size() ? 0 : value;
}

QCoro::Task<QList<Movie>> loadMovies(QUrl url, KeepTitle keep)
{
    // The document grows with the catalogue: a size limit and a deadline of
    // its own, far above those of the other services' answers.
    return fetchCatalogue(std::move(url), std::move(keep), httpCatalogueDeadline());
}

/// GET a JSON document and map it; nothing to ask, or a status other than
/// 200, gives an empty list.
template <typename T>
QCoro::Task<QList<T>> loadList(std::optional<QUrl> url,
                               QList<T> (*fromDocument)(const nlohmann::json &))
{
    if (!url)
        co_return QList<T>();
    HttpResponse response = co_await httpGet(std::move(*url));
    if (response.status != 200)
        co_return QList<T>();
    const nlohmann::json document = parseJsonBody(response.body, response.contentType);
    co_return fromDocument(document);
}

std::optional<QUrl> urlWith(const std::optional<QString> &segment, const QString &before,
                            const QString &after)
{
    if (!segment)
        return std::nullopt;
    return QUrl(before + *segment + after);
}

} // namespace

ApiService::ApiService(Endpoints endpoints) : m_endpoints(std::move(endpoints)) {}

QCoro::Task<QList<Movie>> ApiService::fetchMovies(std::function<bool(const Movie &)> keep) const
{
    return loadMovies(QUrl(m_endpoints.catalogueUrl), std::move(keep));
}

QCoro::Task<> ApiService::fetchMoviesInBatches(std::shared_ptr<MovieBatches> batches) const
{
    return fetchCatalogueInBatches(QUrl(m_endpoints.catalogueUrl), httpCatalogueDeadline(),
                                   std::move(batches));
}

QCoro::Task<QList<CastMember>> ApiService::fetchCast(QString tmdbId, bool isTv) const
{
    const QString kind = isTv ? QStringLiteral("tv") : QStringLiteral("movie");
    return loadList<CastMember>(
        urlWith(pathSegment(tmdbId), m_endpoints.tmdbApiBase + u'/' + kind + u'/',
                QStringLiteral("/credits?api_key=") + m_endpoints.tmdbApiKey),
        &ApiService::castFromDocument);
}

QCoro::Task<QList<TvSeason>> ApiService::fetchTvSeasons(QString tmdbId) const
{
    return loadList<TvSeason>(urlWith(pathSegment(tmdbId),
                                      m_endpoints.tmdbApiBase + QStringLiteral("/tv/"),
                                      QStringLiteral("?api_key=") + m_endpoints.tmdbApiKey),
                              &ApiService::tvSeasonsFromDocument);
}

QCoro::Task<QList<TvEpisode>> ApiService::fetchTvEpisodes(QString tmdbId, int seasonNumber) const
{
    return loadList<TvEpisode>(
        urlWith(pathSegment(tmdbId), m_endpoints.tmdbApiBase + QStringLiteral("/tv/"),
                QStringLiteral("/season/%1?api_key=").arg(seasonNumber) + m_endpoints.tmdbApiKey),
        &ApiService::tvEpisodesFromDocument);
}

QCoro::Task<QList<TvSeason>> ApiService::fetchTvSeasonsFromFirebase(QString showKey) const
{
    return loadList<TvSeason>(urlWith(pathSegment(showKey),
                                      m_endpoints.episodeDbBase + QStringLiteral("/Data/"),
                                      QStringLiteral("/seasons.json")),
                              &ApiService::seasonsFromEpisodeDb);
}

QCoro::Task<QList<TvEpisode>> ApiService::fetchTvEpisodesFromFirebase(QString showKey,
                                                                      int seasonNumber) const
{
    return loadList<TvEpisode>(
        urlWith(pathSegment(showKey), m_endpoints.episodeDbBase + QStringLiteral("/Data/"),
                QStringLiteral("/seasons/%1/episodes.json").arg(seasonNumber)),
        &ApiService::episodesFromEpisodeDb);
}

QString ApiService::posterUrl(const QString &path) const
{
    return path.isEmpty() ? QString()
                          : m_endpoints.tmdbImageBase + QStringLiteral("/t/p/w342/") + path;
}

QString ApiService::bannerUrl(const QString &path) const
{
    return path.isEmpty() ? QString()
                          : m_endpoints.tmdbImageBase + QStringLiteral("/t/p/w780/") + path;
}

QString ApiService::profileUrl(const QString &path) const
{
    return path.isEmpty() ? QString()
                          : m_endpoints.tmdbImageBase + QStringLiteral("/t/p/w185/") + path;
}

QString ApiService::streamUrl(const QString &link) const
{
    if (link.isEmpty())
        return {};
    QString address = m_endpoints.streamBaseUrl + link;
    // A link comes from the catalogue: it may add a path to the stream host, never name
    // another host for the player and the downloads to fetch from.
    if (!keepsSchemeAndHost(m_endpoints.streamBaseUrl, address)) {
        qCWarning(lcNet) << "a stream link would leave the stream host; it is not used";
        return {};
    }
    return address;
}

QList<Movie> ApiService::moviesFromDocument(const nlohmann::json &document)
{
    const nlohmann::json *data =
        arrayMember(document, "data", QStringLiteral("The catalogue document"));
    return mapObjects<Movie>(data, QStringLiteral("Catalogue entry"), &Movie::fromJson);
}

QList<CastMember> ApiService::castFromDocument(const nlohmann::json &document)
{
    const nlohmann::json *cast = arrayMember(document, "cast", QStringLiteral("The credits"));
    return mapObjects<CastMember>(cast, QStringLiteral("Cast credit"), &CastMember::fromJson);
}

QList<TvSeason> ApiService::tvSeasonsFromDocument(const nlohmann::json &document)
{
    const nlohmann::json *array = arrayMember(document, "seasons", QStringLiteral("The show"));
    QList<TvSeason> seasons =
        mapObjects<TvSeason>(array, QStringLiteral("Season"), &TvSeason::fromJson);
    seasons.removeIf([](const TvSeason &season) { return season.seasonNumber < 0; });
    return seasons;
}

QList<TvEpisode> ApiService::tvEpisodesFromDocument(const nlohmann::json &document)
{
    const nlohmann::json *array = arrayMember(document, "episodes", QStringLiteral("The season"));
    return mapObjects<TvEpisode>(array, QStringLiteral("Episode"), &TvEpisode::fromJson);
}

QList<TvSeason> ApiService::seasonsFromEpisodeDb(const nlohmann::json &document)
{
    // The node's content is not used: a season exists when its key holds an
    // object or an array.
    QList<TvSeason> seasons;
    if (document.is_object()) {
        for (const auto &[key, node] : document.items()) {
            if (node.is_object() || node.is_array())
                seasons.append(TvSeason::numbered(decimalKey(key)));
        }
    } else if (document.is_array()) {
        for (std::size_t i = 0; i < document.size(); ++i) {
            const auto &node = document[i];
            if (node.is_object() || node.is_array())
                seasons.append(TvSeason::numbered(int(i)));
        }
    }
    // Members are visited in key order rather than document order; after the
    // sort by number the two differ only among seasons that look alike.
    std::stable_sort(seasons.begin(), seasons.end(), [](const TvSeason &a, const TvSeason &b) {
        return a.seasonNumber < b.seasonNumber;
    });
    return seasons;
}

QList<TvEpisode> ApiService::episodesFromEpisodeDb(const nlohmann::json &document)
{
    // Elements and members of the wrong kind are skipped, not fatal: the
    // episode database is edited by hand.
    std::vector<const nlohmann::json *> objects;
    const auto collectObjects = [&objects](const nlohmann::json &container) {
        for (const auto &value : container) {
            if (value.is_object())
                objects.push_back(&value);
        }
    };
    if (document.is_object()) {
        const auto episodes = document.find("episodes");
        if (episodes == document.end())
            collectObjects(document);
        else if (episodes->is_array() || episodes->is_object())
            collectObjects(*episodes);
    } else if (document.is_array()) {
        collectObjects(document);
    }

    QList<TvEpisode> list;
    list.reserve(qsizetype(objects.size()));
    for (const nlohmann::json *object : objects)
        list.append(TvEpisode::fromEpisodeDb(*object));
    std::stable_sort(list.begin(), list.end(), [](const TvEpisode &a, const TvEpisode &b) {
        return a.episodeNumber < b.episodeNumber;
    });
    return list;
}

} // namespace kivelo
