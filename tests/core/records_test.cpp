/*
 * Table tests for turning JSON into CastMember, TvSeason and TvEpisode, and for building favourite
 * and history rows from a Movie. Across the rows, a missing or null member gives the field's
 * default and a fractional number is cut toward zero. Any scalar becomes text in a text field. A
 * wrong type in a numeric member, or a value that is not an object, throws FormatError. The row
 * tests pair a Movie field with its stored field through member pointers, so one loop covers every
 * field.
 */
#include "common/errors.h"
#include "models/cast_member.h"
#include "models/favorite_entry.h"
#include "models/history_entry.h"
#include "models/tv_episode.h"
#include "models/tv_season.h"
#include "record_printers.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using namespace kivelo;
using nlohmann::json;

namespace kivelo {

// These two printers sit in kivelo so argument-dependent lookup finds them beside the ones from
// record_printers.h.
inline void PrintTo(const FavoriteEntry &value, std::ostream *out)
{
    printGadget(value, out);
}
inline void PrintTo(const HistoryEntry &value, std::ostream *out)
{
    printGadget(value, out);
}

} // namespace kivelo

namespace {

/// A title with every field set, each text to a value no other field has.
Movie everyFieldSet()
{
    // Each text field gets its own value, so a stored field read from the wrong title field shows
    // up as a mismatch.
    Movie m;
    m.isTv = true;
    m.banner = "banner";
    m.description = "description";
    m.duration = "duration";
    m.imdbUrl = "imdbUrl";
    m.info = "info";
    m.keyId = "keyId";
    m.link = "link";
    m.name = "name";
    m.poster = "poster";
    m.rating = 7.5;
    m.tmdbId = "tmdbId";
    m.trailer = "trailer";
    m.views = 42;
    m.year = "year";
    m.movieType = "movieType";
    m.seasonKey = "seasonKey";
    m.createdAt = 99;
    return m;
}

/// The texts a favourite keeps of its title, field for field.
const struct FavoriteField
{
    const char *name;
    // Member pointers let one loop read and write a matched pair, as entry.*field.stored and
    // movie.*field.title.
    QString Movie::*title;
    QString FavoriteEntry::*stored;
} favoriteFields[] = {
    {"keyId/movieKey", &Movie::keyId, &FavoriteEntry::movieKey},
    {"name/title", &Movie::name, &FavoriteEntry::title},
    {"poster", &Movie::poster, &FavoriteEntry::poster},
    {"year", &Movie::year, &FavoriteEntry::year},
    {"duration", &Movie::duration, &FavoriteEntry::duration},
    {"info/genres", &Movie::info, &FavoriteEntry::genres},
    {"movieType", &Movie::movieType, &FavoriteEntry::movieType},
};

/// The texts a history row keeps of its title, field for field.
const struct HistoryField
{
    const char *name;
    QString Movie::*title;
    QString HistoryEntry::*stored;
} historyFields[] = {
    {"keyId/movieKey", &Movie::keyId, &HistoryEntry::movieKey},
    {"name/title", &Movie::name, &HistoryEntry::title},
    {"poster", &Movie::poster, &HistoryEntry::poster},
    {"year", &Movie::year, &HistoryEntry::year},
    {"duration", &Movie::duration, &HistoryEntry::duration},
    {"info/genres", &Movie::info, &HistoryEntry::genres},
};

} // namespace

// Rows show 12.9 becoming 12 and -3.5 becoming -3, and numbers or booleans becoming their JSON
// text in text fields. The "order" member is ignored, while an id given as a string, boolean or
// array throws.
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

// A season number of 1e12 does not fit and gives 0, not an error. Id and episode_count are
// type-checked and throw when wrong, though neither is kept.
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

// numbered names the season "Season N" for any number, including 0 and negatives.
TEST(TvSeasonNumbered, NameFollowsTheNumber)
{
    EXPECT_EQ(TvSeason::numbered(2), (TvSeason{"Season 2", 2}));
    EXPECT_EQ(TvSeason::numbered(0), (TvSeason{"Season 0", 0}));
    EXPECT_EQ(TvSeason::numbered(-1), (TvSeason{"Season -1", -1}));
}

// Rows are braced in the order id, name, episode number, overview, runtime, still path, vote
// average, link, as the first row shows. Runtime 44.9 gives 44 and an integer vote of 8 gives 8.0.
// fromJson ignores "key", and an air date of any type is accepted.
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

// A non-null key replaces episode_number, even when it is 0. A null key falls back to
// episode_number, which is then type-checked.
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
    // Apart from the key, the other members are read as fromJson reads them.
    const json full = json::parse(
        R"({"key": 2, "name": "Two", "link": "shows/x/s1e2.mp4", "runtime": 40, "id": 9})");
    EXPECT_EQ(TvEpisode::fromEpisodeDb(full),
              (TvEpisode{9, "Two", 2, "", 40, "", 0.0, "shows/x/s1e2.mp4"}));
}

TEST(FavoriteEntryFromMovie, EachStoredTextComesFromItsOwnTitleField)
{
    const Movie movie = everyFieldSet();
    // The second argument becomes addedAt.
    const FavoriteEntry entry = FavoriteEntry::fromMovie(movie, 1234);
    EXPECT_EQ(entry.addedAt, 1234);
    for (const FavoriteField &field : favoriteFields) {
        SCOPED_TRACE(field.name);
        // Besides equality, changing one title field must change only its own stored field, which
        // catches two stored fields sharing or swapping a source.
        EXPECT_EQ(entry.*field.stored, movie.*field.title);
        // Changing that title field alone changes that stored text alone.
        Movie changed = movie;
        changed.*field.title = "changed";
        FavoriteEntry expected = entry;
        expected.*field.stored = "changed";
        EXPECT_EQ(FavoriteEntry::fromMovie(changed, 1234), expected);
    }
}

TEST(FavoriteEntryFromMovie, RoundTripKeepsWhatFavouritesStore)
{
    const Movie movie = everyFieldSet();
    const Movie back = FavoriteEntry::fromMovie(movie, 1234).toMovie();
    // Only the stored texts come back; a show, its rating, views, time and
    // every other text are not stored.
    Movie expected;
    for (const FavoriteField &field : favoriteFields)
        expected.*field.title = movie.*field.title;
    EXPECT_EQ(back, expected);
    // everyFieldSet made it a show, yet isTv does not survive the round trip.
    EXPECT_FALSE(back.isTv);

    // And a favourite read back from its title is the same row.
    const FavoriteEntry stored{"k", "T", "p", "y", "d", "g", "en", 5};
    // The row's last value, 5, is passed again as the time, so the rebuilt row can match exactly.
    EXPECT_EQ(FavoriteEntry::fromMovie(stored.toMovie(), 5), stored);
}

TEST(HistoryEntryFromMovie, EachStoredTextComesFromItsOwnTitleField)
{
    const Movie movie = everyFieldSet();
    // The third argument becomes lastPosition, here 61 seconds in milliseconds.
    const HistoryEntry entry = HistoryEntry::fromMovie(movie, 1234, 61'000);
    EXPECT_EQ(entry.playedAt, 1234);
    EXPECT_EQ(entry.lastPosition, 61'000);
    for (const HistoryField &field : historyFields) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(entry.*field.stored, movie.*field.title);
        Movie changed = movie;
        changed.*field.title = "changed";
        HistoryEntry expected = entry;
        expected.*field.stored = "changed";
        EXPECT_EQ(HistoryEntry::fromMovie(changed, 1234, 61'000), expected);
    }
    // An empty title with zero times gives a default-built row.
    EXPECT_EQ(HistoryEntry::fromMovie(Movie{}, 0, 0), HistoryEntry{});
}
