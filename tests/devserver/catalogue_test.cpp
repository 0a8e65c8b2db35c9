// The catalogue host: document shape, coverage of every browse row, key time
// stamps, the generated catalogue and the in-process and HTTP controls.
#include "devserver/devserver_fixture.h"

#include <algorithm>
#include <chrono>
#include <set>

namespace kivelo::devserver::test {
namespace {

// Milliseconds in one day (24 × 3600 × 1000 = 86,400,000). The LL suffix keeps the arithmetic in
// 64 bits, so multiples such as 30 days (2,592,000,000) do not overflow an int.
constexpr std::int64_t kDayMs = 24LL * 3600 * 1000;

// Wall-clock time in milliseconds since the epoch, the same unit as the 13-digit key stamps it is
// compared with.
std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Returns a lowercased copy. The cast to unsigned char keeps std::tolower defined for bytes above
// 127 in UTF-8 text.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Gives an empty string when the member is missing or is not a string, so callers test for
// emptiness instead of catching type errors from at().
std::string text(const nlohmann::json &title, const char *key)
{
    const auto it = title.find(key);
    return it != title.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The trailing digits of a key, as the app reads a time stamp from it.
std::string trailingDigits(const std::string &key)
{
    // Walks back from the end over digit characters. For "abc1700" start stops at 3 and the result
    // is "1700"; a key ending in a non-digit gives an empty string.
    std::size_t start = key.size();
    while (start > 0 && std::isdigit(static_cast<unsigned char>(key[start - 1])))
        --start;
    return key.substr(start);
}

TEST_F(DevServerTest, SampleCatalogueHasOnlyTheKnownKeysWithTheirKinds)
{
    // Every member name a sample title may carry. Any other key fails the test, so a new sample
    // field has to be added here too.
    const std::set<std::string> known = {
        "isTV",         "moviebanner", "moviedesc", "movieduration", "movieimdb",   "movieinfo",
        "moviekey",     "movielink",   "moviename", "movieposter",   "movierating", "tmdb",
        "movietrailer", "movieviews",  "movieyear", "movietype",     "newseason"};
    const auto titles = catalogueTitles();
    ASSERT_GE(titles.size(), 60u);
    std::set<std::string> keys;
    int shows = 0;
    for (const auto &title : titles) {
        ASSERT_TRUE(title.is_object());
        for (const auto &[key, value] : title.items())
            EXPECT_TRUE(known.count(key)) << "unexpected key " << key;
        // at() throws when a member is absent, so these lines require isTV, movierating and
        // movieviews on every title, not only their types.
        EXPECT_TRUE(title.at("isTV").is_boolean());
        EXPECT_TRUE(title.at("movierating").is_number()) << title.at("moviename");
        EXPECT_TRUE(title.at("movieviews").is_number());
        EXPECT_FALSE(text(title, "moviename").empty());
        EXPECT_FALSE(text(title, "moviedesc").empty());
        EXPECT_FALSE(text(title, "movielink").empty());
        // insert reports false in .second for a key already seen. Titles lacking moviekey all map
        // to the empty string, so two of them also count as a duplicate.
        EXPECT_TRUE(keys.insert(text(title, "moviekey")).second)
            << "duplicate key " << title.at("moviekey");
        shows += title.at("isTV").get<bool>() ? 1 : 0;
    }
    // Shows and movies each need at least 10 titles; the movie count is derived as the total minus
    // the shows.
    EXPECT_GE(shows, 10);
    EXPECT_GE(static_cast<int>(titles.size()) - shows, 10);
}

TEST_F(DevServerTest, SampleCatalogueFillsEveryRowOfTheMediaHub)
{
    const auto titles = catalogueTitles();
    // Counts titles whose lowercased movieinfo contains any of the words as a substring, so
    // "drama" also matches "k-drama", and one title can count toward several rows.
    auto countInfo = [&](std::initializer_list<const char *> words) {
        return std::count_if(titles.begin(), titles.end(), [&](const nlohmann::json &t) {
            const std::string info = lower(text(t, "movieinfo"));
            return std::any_of(words.begin(), words.end(),
                               [&](const char *w) { return info.find(w) != std::string::npos; });
        });
    };
    // Unlike countInfo, movietype must equal one of the words exactly after lowercasing, so "hindi
    // dub" would not count as "hindi".
    auto countType = [&](std::initializer_list<const char *> words) {
        return std::count_if(titles.begin(), titles.end(), [&](const nlohmann::json &t) {
            const std::string type = lower(text(t, "movietype"));
            return std::any_of(words.begin(), words.end(),
                               [&](const char *w) { return type == w; });
        });
    };

    // Each featured name must match a whole moviename, ignoring case.
    for (const char *featured : {"stranger things", "mirzapur", "money heist", "game of thrones",
                                 "dark", "peaky blinders", "the witcher", "thor", "lock & key"}) {
        EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const nlohmann::json &t) {
            return lower(text(t, "moviename")) == featured;
        })) << featured;
    }
    struct Row
    {
        const char *name;
        long count;
    };
    // The row label is used only in the failure message.
    const Row rows[] = {
        {"K-Dramas", countInfo({"korean", "k-drama", "kdrama"})},
        {"Anime Spotlight", countInfo({"anime"})},
        {"Hindi & Tamil (Hindi)", countType({"hindi"})},
        {"Hindi & Tamil (Tamil)", countType({"tamil"})},
        {"Punjabi Picks", countType({"punjabi"})},
        {"Adults Only", countType({"adult"})},
        {"Action & Adventure", countInfo({"action", "adventure"})},
        {"Crime & Drama", countInfo({"crime", "drama"})},
        {"Drama & Fantasy", countInfo({"drama", "fantasy"})},
        {"Sci-Fi & Mystery", countInfo({"sci-fi", "science fiction", "mystery"})},
        {"Thriller & Horror", countInfo({"thriller", "horror"})},
        {"Romance & Music", countInfo({"romance", "music"})},
    };
    // A title matching several words of one row is counted once, since any_of stops at the first
    // hit.
    for (const auto &row : rows)
        EXPECT_GE(row.count, 3) << row.name;
    // Checking each genre on its own stops a combined row from being filled by one word alone, for
    // example Thriller & Horror passing on thrillers only.
    for (const char *genre : {"action", "adventure", "crime", "drama", "fantasy", "sci-fi",
                              "mystery", "thriller", "horror", "romance", "music"})
        EXPECT_GE(countInfo({genre}), 2) << genre;
}

TEST_F(DevServerTest, SampleKeysCarryRecentOldAndNoTimeStamps)
{
    const std::int64_t now = nowMs();
    // Stamps in seconds or milliseconds within the last 10 days, stamps older than 30 days, and
    // keys with no trailing digits. A stamp 10 to 30 days old, or one in the future, lands in no
    // bucket.
    int recentSeconds = 0, recentMillis = 0, older = 0, none = 0;
    for (const auto &title : catalogueTitles()) {
        const std::string digits = trailingDigits(text(title, "moviekey"));
        if (digits.empty()) {
            ++none;
            continue;
        }
        // std::stoll throws on a digit run too long for a 64-bit integer, which fails the test.
        std::int64_t stamp = std::stoll(digits);
        // Fewer than 13 digits is read as seconds and scaled to milliseconds: a 10-digit stamp s
        // becomes s × 1000, while a 13-digit stamp is used as it stands.
        if (digits.size() < 13)
            stamp *= 1000;
        const std::int64_t age = now - stamp;
        // age > 0 leaves out future stamps. The digit count picks which recent counter the
        // conditional increments.
        if (age > 0 && age <= 10 * kDayMs)
            ++(digits.size() < 13 ? recentSeconds : recentMillis);
        else if (age > 30 * kDayMs)
            ++older;
    }
    EXPECT_GE(recentSeconds, 3);
    EXPECT_GE(recentMillis, 3);
    EXPECT_GE(older, 3);
    EXPECT_GE(none, 3);
}

TEST_F(DevServerTest, SampleCatalogueHoldsOddButValidValues)
{
    const auto titles = catalogueTitles();
    auto any = [&](auto predicate) { return std::any_of(titles.begin(), titles.end(), predicate); };
    // movieyear has to be a number on only one title, so titles with a string year still pass.
    EXPECT_TRUE(any([](const nlohmann::json &t) { return t.at("movieyear").is_number(); }));
    EXPECT_TRUE(
        any([](const nlohmann::json &t) { return t.at("movierating").is_number_integer(); }));
    // Looks for a float rating with a fractional part. 7.5 truncates to 7 and differs, while 8.0
    // equals its cast and does not count.
    EXPECT_TRUE(any([](const nlohmann::json &t) {
        const auto &r = t.at("movierating");
        return r.is_number_float() && r.get<double>() != static_cast<int>(r.get<double>());
    }));
    // Shows carry their season key and TMDB id.
    for (const auto &title : titles) {
        if (title.at("isTV").get<bool>()) {
            EXPECT_TRUE(title.contains("newseason")) << title.at("moviename");
            // get<std::string>() throws if tmdb is a number, so every show must carry it as a
            // non-empty string.
            EXPECT_FALSE(title.at("tmdb").get<std::string>().empty()) << title.at("moviename");
        }
    }
}

TEST_F(DevServerTest, CatalogueIsJsonInUtf8AndStableWhileUnchanged)
{
    auto first = client->Get("/catalogue/data.json");
    auto second = client->Get("/catalogue/data.json");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->get_header_value("Content-Type"), "application/json; charset=utf-8");
    // Two fetches with no change between them must give byte-identical bodies.
    EXPECT_EQ(first->body, second->body);
    // The served body must parse back to exactly the document the server holds in process.
    EXPECT_EQ(server->catalogueDocument(), nlohmann::json::parse(first->body));
}

TEST(GeneratedCatalogue, HasTheAskedNumberOfDistinctTitles)
{
    // Covers the empty catalogue, a single title, a small count and a large one.
    for (int count : {0, 1, 7, 5000}) {
        const auto document = nlohmann::json::parse(DevServer::generateCatalogue(count));
        const auto &data = document.at("data");
        ASSERT_EQ(data.size(), static_cast<std::size_t>(count));
        std::set<std::string> keys;
        for (const auto &title : data)
            keys.insert(title.at("moviekey").get<std::string>());
        // The keys are gathered in a set, so equal sizes mean no two generated titles share a
        // moviekey.
        EXPECT_EQ(keys.size(), data.size());
    }
}

TEST(GeneratedCatalogue, IsRepeatableForOneClockReading)
{
    // The second argument fixes the clock reading, so the same count and reading must give
    // identical text.
    EXPECT_EQ(DevServer::generateCatalogue(50, 1700000000000),
              DevServer::generateCatalogue(50, 1700000000000));
    // Takes the second of two generated titles (index 1) and checks it for every member the sample
    // test allows.
    const auto title =
        nlohmann::json::parse(DevServer::generateCatalogue(2, 1700000000000)).at("data").at(1);
    for (const char *key :
         {"isTV", "moviebanner", "moviedesc", "movieduration", "movieimdb", "movieinfo", "moviekey",
          "movielink", "moviename", "movieposter", "movierating", "tmdb", "movietrailer",
          "movieviews", "movieyear", "movietype", "newseason"})
        EXPECT_TRUE(title.contains(key)) << key;
}

TEST_F(DevServerTest, ServerWithGeneratedCatalogueServesThatMany)
{
    auto options = makeOptions();
    options.titles = 250;
    // startServer replaces the server built in SetUp, so this test runs on a fresh server whose
    // catalogue is generated with 250 titles.
    startServer(std::move(options));
    EXPECT_EQ(catalogueTitles().size(), 250u);
}

TEST_F(DevServerTest, AddedTitlesHaveFreshUniqueKeysStampedNow)
{
    const auto before = catalogueTitles();
    // Two titles are added in process and three over HTTP, so the catalogue must grow by five.
    server->addTitles(2);
    ASSERT_TRUE(client->Post("/control/catalogue/add?count=3", "", "text/plain"));
    const auto after = catalogueTitles();
    ASSERT_EQ(after.size(), before.size() + 5);

    std::set<std::string> keys;
    for (const auto &title : after)
        keys.insert(title.at("moviekey").get<std::string>());
    // The new keys may collide neither with each other nor with the existing sample keys.
    EXPECT_EQ(keys.size(), after.size());
    const std::int64_t now = nowMs();
    for (std::size_t i = before.size(); i < after.size(); ++i) {
        const std::string digits = trailingDigits(after[i].at("moviekey").get<std::string>());
        // Each added key ends in a 13-digit millisecond stamp, which must fall within one day
        // either side of the test's clock reading.
        ASSERT_EQ(digits.size(), 13u);
        EXPECT_LE(std::abs(now - std::stoll(digits)), kDayMs);
    }
}

TEST_F(DevServerTest, CatalogueDocumentCanBeReplacedInProcessAndOverHttp)
{
    // Any JSON value is accepted in process, even an array with no data member, and it is served
    // as it stands in compact form.
    server->setCatalogueDocument(nlohmann::json::array({1, 2}));
    auto res = client->Get("/catalogue/data.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, "[1,2]");

    res = client->Post("/control/catalogue", R"({"data": []})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(server->catalogueDocument(), nlohmann::json::parse(R"({"data": []})"));

    // A body that does not parse is refused with 400 and leaves the previous document in place.
    res = client->Post("/control/catalogue", "not json", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
    EXPECT_EQ(server->catalogueDocument(), nlohmann::json::parse(R"({"data": []})"));
}

} // namespace
} // namespace kivelo::devserver::test
