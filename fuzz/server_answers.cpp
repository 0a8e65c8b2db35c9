// Every server answer the services read: sign-in and sign-up, the version
// check, the catalogue body, TMDB's credits, seasons and episodes, and the
// episode database's seasons and episodes.
//
// Input: one byte picks the answer, one byte its content type, one byte its
// status; the rest is the body.
// Promises checked:
// - a reader fails only with FormatError, never with another exception;
// - a sign-in or sign-up answer is always an object (an empty body is {});
// - the version is trimmed, and "" for any status other than 200;
// - the catalogue body's one-pass reading gives the titles of its tree;
// - TMDB seasons numbered below 0 are gone; the episode database's seasons
//   are named for their numbers and, like its episodes, come in ascending
//   order.

#include "support/fuzz_input.h"

#include "common/errors.h"
#include "services/api_service.h"
#include "services/auth_service.h"
#include "services/body_decoding.h"
#include "services/catalogue_reader.h"

#include <algorithm>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

using namespace kivelo;

namespace {

const char *const kContentTypes[] = {
    "application/json",
    "application/json; charset=utf-8",
    "",
    "text/html",
    "application/json; charset=\"windows-1252\"",
    "text/plain; charset=UTF-16",
    "application/json;charset=utf-16le",
    "application/json; charset=Shift_JIS",
    "application/json; charset=iso-2022-jp",
    "application/json; charset=gb18030",
    "application/json; charset=no-such-charset",
    "APPLICATION/JSON; CHARSET=LATIN1",
    "application/json; charset=\"utf\\-8\"; charset=latin1",
    "application/json; charset=utf-32",
    "application/json; charset=koi8-r",
    "application/json; charset=big5",
};

template <typename List> QString sizeOf(const List &list)
{
    return QStringLiteral("%1 records").arg(list.size());
}

void signInAnswer(const HttpResponse &response)
{
    const nlohmann::json answer = AuthService::_decode(response);
    FUZZ_CHECK(answer.is_object());
    if (response.body.isEmpty())
        FUZZ_CHECK(answer.empty());
}

void versionAnswer(const HttpResponse &response)
{
    const QString version = AuthService::_latestVersionOf(response);
    FUZZ_CHECK(version == version.trimmed(), version);
    if (response.status != 200)
        FUZZ_CHECK(version.isEmpty(), version);
}

void catalogueAnswer(const HttpResponse &response)
{
    std::optional<QList<Movie>> streamed, tree;
    try {
        streamed = readCatalogueBody(response.body, response.contentType);
    } catch (const FormatError &) {
    }
    try {
        tree = ApiService::moviesFromDocument(parseJsonBody(response.body, response.contentType));
    } catch (const FormatError &) {
    }
    FUZZ_CHECK(streamed == tree);
}

void castAnswer(const HttpResponse &response)
{
    ApiService::castFromDocument(parseJsonBody(response.body, response.contentType));
}

void tmdbSeasons(const HttpResponse &response)
{
    const QList<TvSeason> seasons =
        ApiService::tvSeasonsFromDocument(parseJsonBody(response.body, response.contentType));
    for (const TvSeason &season : seasons)
        FUZZ_CHECK(season.seasonNumber >= 0, sizeOf(seasons));
}

void tmdbEpisodes(const HttpResponse &response)
{
    ApiService::tvEpisodesFromDocument(parseJsonBody(response.body, response.contentType));
}

void episodeDbSeasons(const HttpResponse &response)
{
    const QList<TvSeason> seasons =
        ApiService::seasonsFromEpisodeDb(parseJsonBody(response.body, response.contentType));
    for (qsizetype i = 0; i < seasons.size(); ++i) {
        FUZZ_CHECK(seasons[i].name == QStringLiteral("Season %1").arg(seasons[i].seasonNumber),
                   seasons[i].name);
        if (i > 0)
            FUZZ_CHECK(seasons[i - 1].seasonNumber <= seasons[i].seasonNumber);
    }
}

void episodeDbEpisodes(const HttpResponse &response)
{
    const QList<TvEpisode> episodes =
        ApiService::episodesFromEpisodeDb(parseJsonBody(response.body, response.contentType));
    FUZZ_CHECK(std::is_sorted(episodes.cbegin(), episodes.cend(),
                              [](const TvEpisode &a, const TvEpisode &b) {
                                  return a.episodeNumber < b.episodeNumber;
                              }),
               sizeOf(episodes));
}

using Reader = void (*)(const HttpResponse &);
const Reader kReaders[] = {signInAnswer, versionAnswer, catalogueAnswer,  castAnswer,
                           tmdbSeasons,  tmdbEpisodes,  episodeDbSeasons, episodeDbEpisodes};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    const Reader read = kReaders[input.byte() % std::size(kReaders)];
    HttpResponse response;
    response.contentType = kContentTypes[input.byte() % std::size(kContentTypes)];
    response.status = input.byte() % 2 == 0 ? 200 : 500;
    response.body = fuzz::bytesOf(input.rest());
    try {
        read(response);
    } catch (const FormatError &) {
        // An answer that cannot be read: what the callers expect to catch.
    }
    return 0;
}
