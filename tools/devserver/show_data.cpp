/*
 * Makes up episode data for a show in two forms: as the episode database returns seasons and
 * episodes, and as the TMDB API returns shows, seasons and credits. Every value is computed from
 * the stableHash of the show's name, its slug and year, and the season and episode numbers, with
 * mix spreading the hash, so repeated calls give the same answers and nothing is stored. Both
 * forms share seasonCount, episodeCount, episodeName and stillPath, so counts and names agree
 * between them. The database form varies its layout per show and per season, among arrays with
 * null gaps, keyed objects and stray members. parseStillPath and parseProfilePath turn the artwork
 * paths handed out here back into the show, episode or person they name.
 */
#include "show_data.h"

#include "catalogue.h"

#include <array>
#include <charconv>
#include <cmath>

namespace kivelo::devserver {

namespace {

// episodeName picks from these 24 by a mixed hash, so titles may repeat within one show.
constexpr std::array kEpisodeTitles = {
    "The Vanishing", "Homecoming",    "The Long Night",  "Crossroads",     "Smoke and Mirrors",
    "The Reckoning", "Old Wounds",    "Blood Ties",      "The Deal",       "Point of No Return",
    "Ghosts",        "Storm Warning", "Hide and Seek",   "The Last Stand", "Fault Lines",
    "New Blood",     "The Offer",     "Into the Fire",   "Echoes",         "Checkmate",
    "Slow Burn",     "The Visitor",   "Broken Promises", "Daybreak"};

// personName takes a first name from the low bits and a last name from bits 16 upward of one mixed
// value.
constexpr std::array kFirstNames = {"Maya",  "Arjun", "Lena",  "Tomas", "Priya", "Jae-won",
                                    "Sofia", "Kenji", "Amara", "Lucas", "Ines",  "Rohan",
                                    "Hana",  "Mateo", "Zara",  "Oskar", "Aiko",  "Dev",
                                    "Clara", "Idris", "Noor",  "Felix", "Mina",  "Ravi"};
constexpr std::array kLastNames = {"Varga",  "Okafor",  "Lindqvist", "Moreau",  "Kapoor",
                                   "Seo",    "Alvarez", "Tanaka",    "Brennan", "Novak",
                                   "Haddad", "Iyer",    "Castillo",  "Weber",   "Nakamura",
                                   "Osei",   "Rossi",   "Park",      "Duarte",  "Kowalski"};
// tmdbCredits picks a role from bits 20 upward, apart from the bits that choose gender and id.
constexpr std::array kCharacters = {
    "The Detective", "Mother", "The Stranger",  "Chief Inspector", "Young Prince",
    "The Professor", "Hacker", "Village Elder", "Bounty Hunter",   "Older Sister",
    "The Informant", "Doctor", "Bartender",     "Rival",           "Narrator"};

// Scrambles all 64 bits with xor-shifts and multiplications, so inputs that differ by one, such as
// season 1 and season 2, give widely different outputs; the result depends on `x` alone.
std::uint64_t mix(std::uint64_t x)
{
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

std::uint64_t showHash(const ShowRef &show)
{
    return stableHash(show.name);
}

std::int64_t episodeId(const ShowRef &show, int season, int episode)
{
    // base lies in 100000 to 999999; with base 123456, season 2, episode 3 gives 123456083, and
    // episode 0 gives the id used for a whole season.
    const auto base = static_cast<std::int64_t>(showHash(show) % 900000 + 100000);
    return base * 1000 + season * 40 + episode;
}

int releaseYear(const ShowRef &show)
{
    int year = 0;
    // Only leading digits are read, so "2019-2021" gives 2019; text that does not start with a
    // digit leaves 0, and any year up to 1900 falls back to 2015.
    std::from_chars(show.year.data(), show.year.data() + show.year.size(), year);
    return year > 1900 ? year : 2015;
}

std::string airDate(const ShowRef &show, int season, int episode)
{
    char text[40];
    // Release 2019, season 2, episode 5: year 2020, month 1 + (6 + 1) % 12 = 8, day 1 + 35 % 28 =
    // 8, so "2020-08-08"; the day never passes 28, so every month holds it.
    const int year = releaseYear(show) + (season > 0 ? season - 1 : 0);
    const int month = 1 + (season * 3 + episode / 4) % 12;
    const int day = 1 + (episode * 7) % 28;
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

double voteAverage(const ShowRef &show, int season, int episode)
{
    const auto h = mix(showHash(show) + static_cast<std::uint64_t>(season * 100 + episode));
    // 68 to 94 tenths, so averages run from 6.8 to 9.4.
    return static_cast<double>(68 + h % 27) / 10.0;
}

int runtime(const ShowRef &show, int season, int episode)
{
    // 38 to 59 minutes.
    return 38 + static_cast<int>(
                    mix(showHash(show) ^ static_cast<std::uint64_t>(season * 31 + episode)) % 22);
}

std::string overview(const ShowRef &show, int season, int episode)
{
    return "Episode " + std::to_string(episode) + " of season " + std::to_string(season) + " of " +
           show.name + ": " + episodeName(show, season, episode) +
           ". Old loyalties are tested as a new threat closes in.";
}

std::string streamLink(const ShowRef &show, int season, int episode)
{
    char text[24];
    // Slug "night-desk", season 1, episode 2 gives "videos/night-desk/s01e02.mp4", which findMedia
    // answers with sample.mp4 when no such file exists.
    std::snprintf(text, sizeof text, "/s%02de%02d.mp4", season, episode);
    return "videos/" + show.slug + text;
}

// An episode as the episode database keeps it. `episode` counts from 1; the
// database numbers episodes from 0, in "key" where an entry has one.
nlohmann::json firebaseEpisode(const ShowRef &show, int season, int episode, bool withKey)
{
    nlohmann::json object = {
        {"id", episodeId(show, season, episode)},
        {"name", episodeName(show, season, episode)},
        {"overview", overview(show, season, episode)},
        {"runtime", runtime(show, season, episode)},
        {"still_path", stillPath(show, season, episode)},
        {"vote_average", voteAverage(show, season, episode)},
        {"air_date", airDate(show, season, episode)},
        {"link", streamLink(show, season, episode)},
    };
    // For episode 3 this gives key 2 with episode_number 3, while the branch below gives
    // episode_number 2.
    if (withKey) {
        // Copied from TMDB, "episode_number" counts from 1; "key" wins over it.
        object["key"] = episode - 1;
        object["episode_number"] = episode;
    } else {
        object["episode_number"] = episode - 1;
    }
    return object;
}

nlohmann::json tmdbEpisode(const ShowRef &show, int season, int episode)
{
    return {
        {"air_date", airDate(show, season, episode)},
        {"episode_number", episode},
        {"episode_type", "standard"},
        {"id", episodeId(show, season, episode)},
        {"name", season == 0 ? (episode == 1 ? "Behind the Scenes" : "Cast Reunion")
                             : episodeName(show, season, episode)},
        {"overview", overview(show, season, episode)},
        {"production_code", ""},
        {"runtime", runtime(show, season, episode)},
        {"season_number", season},
        {"show_id", 0},
        {"still_path", stillPath(show, season, episode)},
        {"vote_average", voteAverage(show, season, episode)},
        {"vote_count", 100 + episode * 13},
        {"crew", nlohmann::json::array()},
        {"guest_stars", nlohmann::json::array()},
    };
}

int specialsCount()
{
    // tmdbShow's season list and tmdbSeason both use this, so the specials count agrees between
    // them.
    return 2;
}

} // namespace

int seasonCount(const ShowRef &show)
{
    // 1 to 4 seasons.
    return 1 + static_cast<int>(showHash(show) % 4);
}

int episodeCount(const ShowRef &show, int season)
{
    // 5 to 10 episodes, mixed with the season number so seasons of one show usually differ.
    return 5 + static_cast<int>(mix(showHash(show) + static_cast<std::uint64_t>(season)) % 6);
}

bool seasonsAsArray(const ShowRef &show)
{
    // Bit 8 of the name hash picks the array layout or the object layout for the whole show.
    return (showHash(show) >> 8) % 2 == 0;
}

int episodeShape(const ShowRef &show, int season)
{
    // Shape 0 to 3; adding the season makes consecutive seasons of one show step through the
    // shapes.
    return static_cast<int>(((showHash(show) >> 16) + static_cast<std::uint64_t>(season)) % 4);
}

std::string episodeName(const ShowRef &show, int season, int episode)
{
    const auto h = mix(showHash(show) * 31 + static_cast<std::uint64_t>(season * 64 + episode));
    return kEpisodeTitles[h % kEpisodeTitles.size()];
}

std::string stillPath(const ShowRef &show, int season, int episode)
{
    char text[24];
    std::snprintf(text, sizeof text, "-s%02de%02d.png", season, episode);
    return "/" + show.slug + text;
}

std::optional<StillRef> parseStillPath(const std::string &path)
{
    // "<slug>-sNNeMM.png", with or without a leading "/".
    std::string_view text = path;
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    constexpr std::string_view suffix = ".png";
    // The shortest accepted text is 12 characters, such as "a-s01e02.png".
    if (text.size() < 12 || text.substr(text.size() - suffix.size()) != suffix)
        return std::nullopt;
    text.remove_suffix(suffix.size());
    // rfind takes the last "-s", so a slug holding "-s" itself stays whole: "mad-scientist-s01e02"
    // gives the slug "mad-scientist".
    const auto dash = text.rfind("-s");
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::string_view code = text.substr(dash + 2);
    const auto e = code.find('e');
    if (e == std::string_view::npos)
        return std::nullopt;
    StillRef ref;
    ref.slug = std::string(text.substr(0, dash));
    // Both numbers must fill their parts exactly: "night-desk-s01e02.png" gives season 1 and
    // episode 2, "s1e2" is accepted too, and "s01e02x" is refused.
    const auto s1 = std::from_chars(code.data(), code.data() + e, ref.season);
    const auto s2 = std::from_chars(code.data() + e + 1, code.data() + code.size(), ref.episode);
    if (s1.ec != std::errc() || s1.ptr != code.data() + e || s2.ec != std::errc() ||
        s2.ptr != code.data() + code.size())
        return std::nullopt;
    return ref;
}

std::optional<std::int64_t> parseProfilePath(const std::string &path)
{
    std::string_view text = path;
    while (!text.empty() && text.front() == '/')
        text.remove_prefix(1);
    constexpr std::string_view prefix = "person-", suffix = ".png";
    // At least one character must sit between "person-" and ".png"; "/person-42.png" gives 42.
    if (text.size() <= prefix.size() + suffix.size() || text.substr(0, prefix.size()) != prefix ||
        text.substr(text.size() - suffix.size()) != suffix)
        return std::nullopt;
    const std::string_view digits =
        text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    std::int64_t id = 0;
    const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (parsed.ec != std::errc() || parsed.ptr != digits.data() + digits.size())
        return std::nullopt;
    return id;
}

nlohmann::json firebaseSeasons(const ShowRef &show)
{
    const int seasons = seasonCount(show);
    // Index s of the array holds season s; the object form uses the keys "1" to "n".
    if (seasonsAsArray(show)) {
        // Numbered children come back as an array with a null where 0 would be.
        nlohmann::json array = nlohmann::json::array();
        array.push_back(nullptr);
        for (int s = 1; s <= seasons; ++s)
            array.push_back({{"title", "Season " + std::to_string(s)},
                             {"episodes", firebaseEpisodes(show, s)}});
        return array;
    }
    nlohmann::json object = nlohmann::json::object();
    for (int s = 1; s <= seasons; ++s)
        object[std::to_string(s)] = {{"title", "Season " + std::to_string(s)},
                                     {"episodes", firebaseEpisodes(show, s)}};
    return object;
}

nlohmann::json firebaseEpisodes(const ShowRef &show, int season)
{
    // A season outside 1 to seasonCount gives JSON null; season 0 has no entry in this form.
    if (season < 1 || season > seasonCount(show))
        return nullptr;
    const int count = episodeCount(show, season);
    // nlohmann::json objects keep their keys sorted, so in shape 2 "e10" comes before "e2" and
    // readers must number by "key", not by position; shape 1's zero-padded "ep01" keys sort in
    // episode order.
    switch (episodeShape(show, season)) {
    case 0: { // {"episodes": [...]}, numbered by "key"
        nlohmann::json list = nlohmann::json::array();
        for (int e = 1; e <= count; ++e)
            list.push_back(firebaseEpisode(show, season, e, true));
        return {{"episodes", std::move(list)}};
    }
    case 1: { // {"episodes": {...}} keyed by push ids, numbered by "episode_number"
        nlohmann::json map = nlohmann::json::object();
        for (int e = 1; e <= count; ++e) {
            char name[24];
            std::snprintf(name, sizeof name, "ep%02d", e);
            map[name] = firebaseEpisode(show, season, e, false);
        }
        return {{"episodes", std::move(map)}};
    }
    case 2: { // a bare object of episodes, numbered by "key"
        nlohmann::json map = nlohmann::json::object();
        for (int e = 1; e <= count; ++e)
            map["e" + std::to_string(e)] = firebaseEpisode(show, season, e, true);
        // A stray scalar member, which readers skip.
        map["updated"] = airDate(show, season, count);
        return map;
    }
    default: { // a bare array with a null gap, numbered by "episode_number"
        nlohmann::json list = nlohmann::json::array();
        list.push_back(nullptr);
        for (int e = 1; e <= count; ++e)
            list.push_back(firebaseEpisode(show, season, e, false));
        return list;
    }
    }
}

nlohmann::json tmdbShow(const ShowRef &show, const std::string &tmdbId)
{
    const int seasons = seasonCount(show);
    nlohmann::json list = nlohmann::json::array();
    // The specials season comes first, with the id episodeId(show, 0, 0) and no poster.
    list.push_back({{"air_date", airDate(show, 0, 1)},
                    {"episode_count", specialsCount()},
                    {"id", episodeId(show, 0, 0)},
                    {"name", "Specials"},
                    {"overview", ""},
                    {"poster_path", nullptr},
                    {"season_number", 0},
                    {"vote_average", 0}});
    int total = 0;
    for (int s = 1; s <= seasons; ++s) {
        // number_of_episodes counts the regular seasons only, leaving the specials out.
        total += episodeCount(show, s);
        list.push_back({{"air_date", airDate(show, s, 1)},
                        {"episode_count", episodeCount(show, s)},
                        {"id", episodeId(show, s, 0)},
                        {"name", "Season " + std::to_string(s)},
                        {"overview", ""},
                        {"poster_path", "/" + show.slug + "-poster.png"},
                        {"season_number", s},
                        {"vote_average", voteAverage(show, s, 0)}});
    }
    std::int64_t id = 0;
    // Only leading digits are read; an id that does not start with a digit gives 0.
    std::from_chars(tmdbId.data(), tmdbId.data() + tmdbId.size(), id);
    return {
        {"id", id},
        {"name", show.name},
        {"original_name", show.name},
        {"first_air_date", airDate(show, 1, 1)},
        {"number_of_seasons", seasons},
        {"number_of_episodes", total},
        {"poster_path", "/" + show.slug + "-poster.png"},
        {"backdrop_path", "/" + show.slug + "-banner.png"},
        {"overview", show.name + " on the local stand-in service."},
        {"status", "Returning Series"},
        {"seasons", std::move(list)},
    };
}

std::optional<nlohmann::json> tmdbSeason(const ShowRef &show, const std::string &tmdbId, int season)
{
    // Unlike firebaseEpisodes, season 0 is answered here, with the specials.
    if (season < 0 || season > seasonCount(show))
        return std::nullopt;
    const int count = season == 0 ? specialsCount() : episodeCount(show, season);
    nlohmann::json episodes = nlohmann::json::array();
    for (int e = 1; e <= count; ++e)
        episodes.push_back(tmdbEpisode(show, season, e));
    return nlohmann::json{
        {"_id", std::to_string(episodeId(show, season, 0))},
        {"air_date", airDate(show, season, 1)},
        {"episodes", std::move(episodes)},
        {"id", episodeId(show, season, 0)},
        {"name", season == 0 ? std::string("Specials") : "Season " + std::to_string(season)},
        {"overview", ""},
        {"poster_path", "/" + show.slug + "-poster.png"},
        {"season_number", season},
        {"vote_average", voteAverage(show, season, 0)},
    };
}

nlohmann::json tmdbCredits(const std::string &titleName, const std::string &tmdbId)
{
    const std::uint64_t seed = stableHash(titleName);
    // 6 to 10 cast members per title.
    const int count = 6 + static_cast<int>(seed % 5);
    nlohmann::json cast = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        const std::uint64_t h = mix(seed + static_cast<std::uint64_t>(i) * 7919);
        // Person ids lie in 10000 to 3009999; the profile path built from one comes back through
        // parseProfilePath.
        const auto personId = static_cast<std::int64_t>(10000 + h % 3000000);
        nlohmann::json member = {
            {"adult", false},
            {"gender", 1 + static_cast<int>(h % 2)},
            {"id", personId},
            {"known_for_department", "Acting"},
            {"name", personName(personId)},
            {"original_name", personName(personId)},
            {"popularity", std::round(static_cast<double>(h % 9000) / 10.0) / 10.0},
            {"character", kCharacters[(h >> 20) % kCharacters.size()]},
            {"credit_id", std::to_string(h % 100000000000ULL)},
            {"order", i},
        };
        // Some people have no picture on TMDB.
        if (i % 5 == 4)
            member["profile_path"] = nullptr;
        else
            member["profile_path"] = "/person-" + std::to_string(personId) + ".png";
        cast.push_back(std::move(member));
    }
    std::int64_t id = 0;
    std::from_chars(tmdbId.data(), tmdbId.data() + tmdbId.size(), id);
    return {{"id", id}, {"cast", std::move(cast)}, {"crew", nlohmann::json::array()}};
}

std::string personName(std::int64_t personId)
{
    // The name depends on the id alone, so the same person id bears the same name in every title's
    // credits.
    const auto h = mix(static_cast<std::uint64_t>(personId));
    return std::string(kFirstNames[h % kFirstNames.size()]) + " " +
           kLastNames[(h >> 16) % kLastNames.size()];
}

} // namespace kivelo::devserver
