#include "models/cast_member.h"
#include "models/tv_episode.h"
#include "models/tv_season.h"
#include "record_printers.h"
#include "common/errors.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using namespace kivelo;
using nlohmann::json;

TEST(CastMemberFromJson, Cases)
{
    const struct
    {
        const char *json;
        std::optional<CastMember> expected; // nothing: FormatError
    } cases[] = {
        {R"({"id": 17419, "name": "Bryan Cranston", "character": "Walter White",
             "profile_path": "/7Jah.jpg", "order": 0})",
         CastMember{17419, "Bryan Cranston", "Walter White", "/7Jah.jpg"}},
        {"{}", CastMember{}},
        {R"({"id": null, "name": null, "character": null, "profile_path": null})", CastMember{}},
        {R"({"id": 12.9})", CastMember{12, "", "", ""}},
        {R"({"id": -3.5})", CastMember{-3, "", "", ""}},
        {R"({"name": 42, "character": 1.0, "profile_path": false})",
         CastMember{0, "42", "1.0", "false"}},
        {R"({"id": "17419"})", std::nullopt},
        {R"({"id": true})", std::nullopt},
        {R"({"id": [1]})", std::nullopt},
        {"[]", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const json value = json::parse(c.json);
        if (c.expected)
            EXPECT_EQ(CastMember::fromJson(value), *c.expected);
        else
            EXPECT_THROW(CastMember::fromJson(value), FormatError);
    }
}

TEST(TvSeasonFromJson, Cases)
{
    const struct
    {
        const char *json;
        std::optional<TvSeason> expected;
    } cases[] = {
        {R"({"air_date": "2008-01-20", "episode_count": 7, "id": 3572, "name": "Season 1",
             "overview": "", "poster_path": "/x.jpg", "season_number": 1})",
         TvSeason{"Season 1", 1}},
        {R"({"name": "Specials", "season_number": 0})", TvSeason{"Specials", 0}},
        {"{}", TvSeason{}},
        {R"({"name": null, "season_number": null, "id": null, "episode_count": null})", TvSeason{}},
        {R"({"name": 2, "season_number": 2.7})", TvSeason{"2", 2}},
        {R"({"season_number": -1})", TvSeason{"", -1}},
        {R"({"season_number": 1e12})", TvSeason{"", 0}}, // does not fit the field
        // Members that are only read, not kept, may hold anything.
        {R"({"poster_path": 1, "overview": [], "air_date": {}})", TvSeason{}},
        {R"({"season_number": "1"})", std::nullopt},
        {R"({"id": "3572"})", std::nullopt},
        {R"({"episode_count": false})", std::nullopt},
        {"[]", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const json value = json::parse(c.json);
        if (c.expected)
            EXPECT_EQ(TvSeason::fromJson(value), *c.expected);
        else
            EXPECT_THROW(TvSeason::fromJson(value), FormatError);
    }
}

TEST(TvSeasonNumbered, NameFollowsTheNumber)
{
    EXPECT_EQ(TvSeason::numbered(2), (TvSeason{"Season 2", 2}));
    EXPECT_EQ(TvSeason::numbered(0), (TvSeason{"Season 0", 0}));
    EXPECT_EQ(TvSeason::numbered(-1), (TvSeason{"Season -1", -1}));
}

TEST(TvEpisodeFromJson, Cases)
{
    const struct
    {
        const char *json;
        std::optional<TvEpisode> expected;
    } cases[] = {
        {R"({"air_date": "2008-01-20", "episode_number": 1, "id": 62085, "name": "Pilot",
             "overview": "A teacher...", "runtime": 58, "still_path": "/ydl.jpg",
             "vote_average": 7.7, "crew": []})",
         TvEpisode{62085, "Pilot", 1, "A teacher...", 58, "/ydl.jpg", 7.7, ""}},
        {"{}", TvEpisode{}},
        {R"({"id": null, "episode_number": null, "runtime": null, "vote_average": null,
             "name": null, "link": null})",
         TvEpisode{}},
        {R"({"runtime": 44.9, "vote_average": 8, "episode_number": 3.2})",
         TvEpisode{0, "", 3, "", 44, "", 8.0, ""}},
        {R"({"link": "shows/x/s1e1.mp4", "name": 101, "overview": true, "still_path": 1.5})",
         TvEpisode{0, "101", 0, "true", 0, "1.5", 0.0, "shows/x/s1e1.mp4"}},
        {R"({"key": 5, "episode_number": 2})", TvEpisode{0, "", 2, "", 0, "", 0.0, ""}},
        {R"({"air_date": 20080120})", TvEpisode{}},
        {R"({"id": "62085"})", std::nullopt},
        {R"({"episode_number": "1"})", std::nullopt},
        {R"({"runtime": "58"})", std::nullopt},
        {R"({"vote_average": "7.7"})", std::nullopt},
        {R"({"vote_average": {}})", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const json value = json::parse(c.json);
        if (c.expected)
            EXPECT_EQ(TvEpisode::fromJson(value), *c.expected);
        else
            EXPECT_THROW(TvEpisode::fromJson(value), FormatError);
    }
}

TEST(TvEpisodeFromEpisodeDb, KeyGivesTheNumber)
{
    const struct
    {
        const char *json;
        std::optional<int> episodeNumber; // nothing: FormatError
    } cases[] = {
        {R"({"key": 3, "episode_number": 7})", 3},
        {R"({"key": null, "episode_number": 7})", 7},
        {R"({"episode_number": 7})", 7},
        {"{}", 0},
        {R"({"key": 0, "episode_number": 7})", 0},
        {R"({"key": 4.8})", 4},
        // The key replaces "episode_number", so a bad one beside it is never read.
        {R"({"key": 3, "episode_number": "seven"})", 3},
        {R"({"key": "3"})", std::nullopt},
        {R"({"key": true, "episode_number": 7})", std::nullopt},
        {R"({"key": null, "episode_number": "7"})", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const json value = json::parse(c.json);
        if (c.episodeNumber)
            EXPECT_EQ(TvEpisode::fromEpisodeDb(value).episodeNumber, *c.episodeNumber);
        else
            EXPECT_THROW(TvEpisode::fromEpisodeDb(value), FormatError);
    }
    const json full = json::parse(
        R"({"key": 2, "name": "Two", "link": "shows/x/s1e2.mp4", "runtime": 40, "id": 9})");
    EXPECT_EQ(TvEpisode::fromEpisodeDb(full),
              (TvEpisode{9, "Two", 2, "", 40, "", 0.0, "shows/x/s1e2.mp4"}));
}
