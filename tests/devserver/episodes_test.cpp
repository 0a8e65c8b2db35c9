// The episode database: every shape of season and episode lists the app must
// read, null for unknown shows, and episode links that play.
#include "devserver/devserver_fixture.h"

#include <set>

namespace kivelo::devserver::test {
namespace {

// Reads a season list the way the app does: object members or array indexes
// whose value is an object or array.
std::vector<int> seasonNumbers(const nlohmann::json &body, std::set<std::string> &shapes)
{
    std::vector<int> numbers;
    if (body.is_object()) {
        shapes.insert("seasons object");
        for (const auto &[key, value] : body.items()) {
            // An object names its seasons by member. std::stoi throws on a name that is not a
            // number, which fails the test.
            if (value.is_object() || value.is_array())
                numbers.push_back(std::stoi(key));
        }
    } else if (body.is_array()) {
        // A null at index 0 marks the form that leaves season 0 empty: [null, {...}, {...}] gives
        // seasons 1 and 2 with the shape "seasons array with gap".
        shapes.insert(body.size() > 0 && body[0].is_null() ? "seasons array with gap"
                                                           : "seasons array");
        for (std::size_t i = 0; i < body.size(); ++i) {
            // Null and scalar entries are skipped, so an index becomes a season number only where
            // that season holds data.
            if (body[i].is_object() || body[i].is_array())
                numbers.push_back(static_cast<int>(i));
        }
    }
    return numbers;
}

// Collects episode objects the way the app does, noting which shape it met.
std::vector<nlohmann::json> episodeObjects(const nlohmann::json &body,
                                           std::set<std::string> &shapes)
{
    std::vector<nlohmann::json> out;
    // Keeps object values only. Iterating an object visits its values, not its member names.
    auto take = [&out](const nlohmann::json &container) {
        for (const auto &value : container) {
            if (value.is_object())
                out.push_back(value);
        }
    };
    // A body with an episodes member reads that member as the list, whether it is an array or an
    // object; otherwise the body itself is the list.
    if (body.is_object() && body.contains("episodes")) {
        const auto &episodes = body.at("episodes");
        shapes.insert(episodes.is_array() ? "episodes member array" : "episodes member object");
        take(episodes);
    } else if (body.is_object()) {
        shapes.insert("bare object");
        take(body);
    } else if (body.is_array()) {
        shapes.insert("bare array");
        take(body);
    }
    return out;
}

// Adds a get that expects a 200 answer with the UTF-8 JSON content type and returns the parsed
// body.
class EpisodeDbTest : public DevServerTest
{
protected:
    nlohmann::json get(const std::string &path)
    {
        auto res = client->Get(path.c_str());
        EXPECT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
        return parseJson(res);
    }
};

TEST_F(EpisodeDbTest, EveryShowResolvesUnderItsKeyInEveryShapeWithPlayableLinks)
{
    std::set<std::string> shapes;
    int shows = 0;
    for (const auto &title : catalogueTitles()) {
        if (!title.at("isTV").get<bool>())
            continue;
        ++shows;
        const std::string key = title.at("moviekey");
        const std::string base = "/episodes/Data/" + key;
        const auto seasons = seasonNumbers(get(base + "/seasons.json"), shapes);
        ASSERT_FALSE(seasons.empty()) << key;
        for (int season : seasons) {
            const auto episodes = episodeObjects(
                get(base + "/seasons/" + std::to_string(season) + "/episodes.json"), shapes);
            ASSERT_FALSE(episodes.empty()) << key << " season " << season;
            std::set<int> numbers;
            for (const auto &episode : episodes) {
                // An episode carries its number under key or, if that is absent, under
                // episode_number; at() throws when neither is there.
                shapes.insert(episode.contains("key") ? "with key" : "without key");
                const auto &number =
                    episode.contains("key") ? episode.at("key") : episode.at("episode_number");
                numbers.insert(number.get<int>());
                ASSERT_TRUE(episode.at("link").is_string());
                const std::string link = episode.at("link");
                // A HEAD request under /stream/ must answer 200 for every link, checking that it
                // plays without fetching the body.
                auto head = client->Head(("/stream/" + link).c_str());
                ASSERT_TRUE(head);
                EXPECT_EQ(head->status, 200) << link;
            }
            // The database numbers episodes from 0, one number per episode.
            EXPECT_EQ(numbers.size(), episodes.size());
            // With the numbers unique, a minimum of 0 and a maximum of size - 1 together mean they
            // run 0..n-1 with no gap.
            EXPECT_EQ(*numbers.begin(), 0);
            EXPECT_EQ(*numbers.rbegin(), static_cast<int>(episodes.size()) - 1);
        }
    }
    EXPECT_GE(shows, 10);
    // Across all shows the server must present every listed shape at least once, so each reading
    // path above is exercised.
    for (const char *shape :
         {"seasons object", "seasons array with gap", "episodes member array",
          "episodes member object", "bare object", "bare array", "with key", "without key"})
        EXPECT_TRUE(shapes.count(shape)) << shape;
}

TEST_F(EpisodeDbTest, SeasonKeysOfShowsResolveToo)
{
    for (const auto &title : catalogueTitles()) {
        // value() gives the default for a missing newseason, so shows without a season key are
        // skipped.
        if (!title.at("isTV").get<bool>() || title.value("newseason", "").empty())
            continue;
        const std::string seasonKey = title.at("newseason");
        // A season key must give the same season list as the show's own key.
        EXPECT_EQ(
            get("/episodes/Data/" + seasonKey + "/seasons.json"),
            get("/episodes/Data/" + title.at("moviekey").get<std::string>() + "/seasons.json"))
            << seasonKey;
    }
}

TEST_F(EpisodeDbTest, UnknownShowsAndMissingSeasonsAnswerNull)
{
    std::string showKey;
    for (const auto &title : catalogueTitles()) {
        if (title.at("isTV").get<bool>()) {
            showKey = title.at("moviekey");
            break;
        }
    }
    // An unknown show, a season of an unknown show, a season past the show's last one, and an
    // unknown file under a known show each answer 200 with the JSON literal null, not 404.
    for (const std::string &path : std::vector<std::string>{
             std::string("/episodes/Data/no-such-show/seasons.json"),
             std::string("/episodes/Data/no-such-show/seasons/1/episodes.json"),
             "/episodes/Data/" + showKey + "/seasons/77/episodes.json",
             "/episodes/Data/" + showKey + "/nothing.json"}) {
        auto res = client->Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->body, "null") << path;
    }
}

TEST_F(EpisodeDbTest, MoviesHaveNoEpisodes)
{
    for (const auto &title : catalogueTitles()) {
        // Only the first movie is checked; the loop stops after it.
        if (!title.at("isTV").get<bool>()) {
            EXPECT_TRUE(
                get("/episodes/Data/" + title.at("moviekey").get<std::string>() + "/seasons.json")
                    .is_null());
            break;
        }
    }
}

TEST_F(EpisodeDbTest, AddedShowsGetEpisodesToo)
{
    server->addTitles(8); // every fourth generated title is a show
    const auto titles = catalogueTitles();
    int shows = 0;
    // Only the eight titles just appended are examined, and they sit at the end of the catalogue.
    for (std::size_t i = titles.size() - 8; i < titles.size(); ++i) {
        if (!titles[i].at("isTV").get<bool>())
            continue;
        ++shows;
        std::set<std::string> shapes;
        EXPECT_FALSE(
            seasonNumbers(get("/episodes/Data/" + titles[i].at("moviekey").get<std::string>() +
                              "/seasons.json"),
                          shapes)
                .empty());
    }
    // At least one of the eight new titles must be a show, so the loop above cannot pass without
    // checking anything.
    EXPECT_GE(shows, 1);
}

} // namespace
} // namespace kivelo::devserver::test
