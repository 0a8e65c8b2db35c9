#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace kivelo::devserver {

/// What the seasons, episodes and cast of a show are made from. Everything is
/// derived from the name, so a title keeps its episodes when its key changes.
struct ShowRef
{
    std::string name;
    std::string slug;
    std::string year;
};

int seasonCount(const ShowRef &show);
int episodeCount(const ShowRef &show, int season);

/// Which of the shapes the episode database holds for this show: the season
/// list as an array with a null at index 0 or as an object keyed by number.
bool seasonsAsArray(const ShowRef &show);
/// 0 {"episodes": [...]}, 1 {"episodes": {...}}, 2 bare object, 3 bare array.
int episodeShape(const ShowRef &show, int season);

/// The body of "/Data/<key>/seasons.json".
nlohmann::json firebaseSeasons(const ShowRef &show);
/// The body of "/Data/<key>/seasons/<n>/episodes.json"; null for a season the
/// show does not have, as the database answers for any missing path.
nlohmann::json firebaseEpisodes(const ShowRef &show, int season);

/// TMDB's "/tv/<id>" answer, with a "Specials" season 0 first.
nlohmann::json tmdbShow(const ShowRef &show, const std::string &tmdbId);
/// TMDB's "/tv/<id>/season/<n>" answer; nothing for a season the show does not have.
std::optional<nlohmann::json> tmdbSeason(const ShowRef &show, const std::string &tmdbId,
                                         int season);
/// TMDB's "/{movie|tv}/<id>/credits" answer.
nlohmann::json tmdbCredits(const std::string &titleName, const std::string &tmdbId);

/// The name of a generated person (cast member) by TMDB person id.
std::string personName(std::int64_t personId);

/// The still picture path of an episode, and the reverse: the show slug,
/// season and episode number (from 1) of such a path.
std::string stillPath(const ShowRef &show, int season, int episode);
struct StillRef
{
    std::string slug;
    int season = 0;
    int episode = 0;
};
std::optional<StillRef> parseStillPath(const std::string &path);
/// The person id of a profile picture path, the reverse of the credits' paths.
std::optional<std::int64_t> parseProfilePath(const std::string &path);

/// The name of episode `episode` (from 1) of a season, as both sources give it.
std::string episodeName(const ShowRef &show, int season, int episode);

} // namespace kivelo::devserver
