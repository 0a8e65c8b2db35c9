/*
 * Reads an episode from a JSON object through the json_fields helpers, with one reader shared by
 * both sources. The two public entry points differ only in whether a non-null "key" member
 * supplies the episode number instead of "episode_number".
 */
#include "models/tv_episode.h"

#include "models/json_fields.h"

#include <nlohmann/json.hpp>

namespace kivelo {

namespace {

TvEpisode readEpisode(const nlohmann::json &object, bool numberFromKey)
{
    // Checked first, so a non-object throws before any field is read.
    json_fields::requireObject(object, QStringLiteral("An episode"));
    TvEpisode episode;
    episode.id = json_fields::integer(object, "id");
    episode.name = json_fields::text(object, "name");
    const auto key = object.find("key");
    // A present but null "key" falls back to "episode_number"; with fromJson the key is ignored
    // entirely.
    const bool useKey = numberFromKey && key != object.end() && !key->is_null();
    // The "key" replaces "episode_number" outright, so a malformed
    // "episode_number" next to a usable "key" is never looked at.
    episode.episodeNumber = json_fields::smallInteger(object, useKey ? "key" : "episode_number");
    episode.overview = json_fields::text(object, "overview");
    episode.runtime = json_fields::smallInteger(object, "runtime");
    episode.stillPath = json_fields::text(object, "still_path");
    episode.voteAverage = json_fields::real(object, "vote_average");
    episode.link = json_fields::text(object, "link");
    return episode;
}

} // namespace

TvEpisode TvEpisode::fromJson(const nlohmann::json &object)
{
    return readEpisode(object, false);
}

TvEpisode TvEpisode::fromEpisodeDb(const nlohmann::json &object)
{
    return readEpisode(object, true);
}

} // namespace kivelo
