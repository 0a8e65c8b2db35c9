// The TMDB stand-ins: API answers and key check, artwork pictures, person pages.
#include "devserver/devserver_fixture.h"

#include <QDirIterator>
#include <QImage>

namespace kivelo::devserver::test {
namespace {

// Fixture with two helpers: one picks catalogue titles by kind, and one calls the API with the
// valid key attached.
class TmdbTest : public DevServerTest
{
protected:
    // The first title of the catalogue of the given kind.
    nlohmann::json firstTitle(bool tv)
    {
        // Titles whose tmdb field is not a string are skipped, so callers can read the id as a
        // string.
        for (const auto &title : catalogueTitles()) {
            if (title.at("isTV").get<bool>() == tv && title.at("tmdb").is_string())
                return title;
        }
        // When nothing matches, a failure is recorded and a null json is returned. A caller's
        // .at() on it then throws, which gtest reports as a failure of the test.
        ADD_FAILURE() << "no title";
        return {};
    }

    httplib::Result api(const std::string &path)
    {
        // The key goes after ? or &, depending on whether the path already has a query. For
        // example, "/search/movie" becomes "/tmdb/3/search/movie?api_key=…".
        const char *joiner = path.find('?') == std::string::npos ? "?" : "&";
        return client->Get(("/tmdb/3" + path + joiner + "api_key=" + kTmdbKey).c_str());
    }
};

TEST_F(TmdbTest, WrongOrMissingKeyAnswers401WithTmdbErrorBody)
{
    const std::string id = firstTitle(true).at("tmdb");
    // Four bad requests: no key, an empty key, a well-shaped but wrong 32-digit key, and a short
    // key on a different resource. All of them must give the same 401 body.
    for (const std::string &path :
         std::vector<std::string>{"/tmdb/3/tv/" + id, "/tmdb/3/tv/" + id + "?api_key=",
                                  "/tmdb/3/tv/" + id + "?api_key=ffffffffffffffffffffffffffffffff",
                                  "/tmdb/3/movie/1/credits?api_key=0123"}) {
        auto res = client->Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 401) << path;
        // Both sides are parsed into json before comparing, so key order and spacing in the body
        // do not matter.
        EXPECT_EQ(parseJson(res),
                  nlohmann::json::parse(R"({"status_code":7,"status_message":"Invalid API key: )"
                                        R"(You must be granted a valid key.","success":false})"))
            << path;
    }
}

TEST_F(TmdbTest, ShowDetailsListSpecialsFirstThenNumberedSeasons)
{
    const std::string id = firstTitle(true).at("tmdb");
    auto res = api("/tv/" + id);
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const auto seasons = parseJson(res).at("seasons");
    // At least two entries means Specials plus at least one numbered season. Entry i must then
    // carry season_number i, so seasons are in order with no gaps.
    ASSERT_GE(seasons.size(), 2u);
    EXPECT_EQ(seasons[0].at("season_number"), 0);
    EXPECT_EQ(seasons[0].at("name"), "Specials");
    for (std::size_t i = 1; i < seasons.size(); ++i) {
        EXPECT_EQ(seasons[i].at("season_number"), static_cast<int>(i));
        EXPECT_TRUE(seasons[i].at("id").is_number());
        EXPECT_TRUE(seasons[i].at("episode_count").is_number());
    }
}

TEST_F(TmdbTest, SeasonEpisodesHaveNoLink)
{
    const std::string id = firstTitle(true).at("tmdb");
    // Season 0 (Specials) and season 1 are both checked. No episode may carry a link field, and
    // every episode needs a number, a name and a still_path string.
    for (int season : {0, 1}) {
        auto res = api("/tv/" + id + "/season/" + std::to_string(season));
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const auto episodes = parseJson(res).at("episodes");
        ASSERT_FALSE(episodes.empty());
        for (const auto &episode : episodes) {
            EXPECT_FALSE(episode.contains("link"));
            EXPECT_TRUE(episode.at("episode_number").is_number());
            EXPECT_TRUE(episode.at("name").is_string());
            EXPECT_TRUE(episode.at("still_path").is_string());
        }
    }
}

TEST_F(TmdbTest, CreditsForMoviesAndShows)
{
    for (bool tv : {false, true}) {
        const std::string id = firstTitle(tv).at("tmdb");
        auto res = api(std::string(tv ? "/tv/" : "/movie/") + id + "/credits");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        const auto cast = parseJson(res).at("cast");
        ASSERT_FALSE(cast.empty());
        for (const auto &member : cast) {
            EXPECT_TRUE(member.at("id").is_number_integer());
            EXPECT_FALSE(member.at("name").get<std::string>().empty());
            // A cast member without a picture may have null in place of a profile path string.
            EXPECT_TRUE(member.at("profile_path").is_string() ||
                        member.at("profile_path").is_null());
        }
    }
}

TEST_F(TmdbTest, UnknownResourcesAnswer404)
{
    const std::string showId = firstTitle(true).at("tmdb");
    const std::string movieId = firstTitle(false).at("tmdb");
    // The list covers ids not in the catalogue, a show id under /movie and a movie id under /tv, a
    // missing season, a non-numeric season, and an unserved route. api() adds a valid key, so
    // these give 404, not 401.
    for (const std::string &path : std::vector<std::string>{
             "/tv/999999999", "/movie/999999999/credits", "/movie/" + showId + "/credits",
             "/tv/" + movieId, "/tv/" + showId + "/season/99", "/tv/" + showId + "/season/x",
             "/search/movie"}) {
        auto res = api(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
        EXPECT_EQ(parseJson(res).at("success"), false) << path;
    }
}

TEST_F(TmdbTest, ArtworkIsPngOfTheSizeClass)
{
    const auto show = firstTitle(true);
    const std::string poster = show.at("movieposter");
    const std::string banner = show.at("moviebanner");
    struct Case
    {
        std::string path;
        int width, height;
    };
    // Each size class fixes the picture's dimensions: w342 gives 342x513, w780 gives 780x439 and
    // w185 gives 185x278. A file name outside the catalogue is still drawn at its class size.
    const Case cases[] = {
        {"/tmdb-images/t/p/w342/" + poster, 342, 513}, // poster paths begin with "/"
        {"/tmdb-images/t/p/w780/" + banner, 780, 439},
        {"/tmdb-images/t/p/w185/person-42.png", 185, 278},
        {"/tmdb-images/t/p/w342/anything-not-in-the-catalogue.png", 342, 513},
    };
    for (const auto &c : cases) {
        auto res = client->Get(c.path.c_str());
        ASSERT_TRUE(res) << c.path;
        ASSERT_EQ(res->status, 200) << c.path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(res->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
        // The body is decoded as PNG, and its pixel size must match the class in the path.
        const QImage image = QImage::fromData(
            QByteArray(res->body.data(), static_cast<qsizetype>(res->body.size())), "PNG");
        EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.path;
    }
    // An unknown size class (w92) and a class with no file name both give 404.
    for (const char *path : {"/tmdb-images/t/p/w92/x.png", "/tmdb-images/t/p/w342/"}) {
        auto res = client->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404) << path;
    }
}

TEST_F(TmdbTest, ArtworkIsDrawnOnceAndKeptOnDisk)
{
    const std::string path =
        "/tmdb-images/t/p/w342/" + firstTitle(false).at("movieposter").get<std::string>();
    auto first = client->Get(path.c_str());
    ASSERT_TRUE(first);
    int files = 0;
    // Counts every .png below the data folder's images directory, including subfolders; one
    // picture request must leave exactly one file.
    for (QDirIterator it(dataDir.filePath(QStringLiteral("images")), {"*.png"}, QDir::Files,
                         QDirIterator::Subdirectories);
         it.hasNext(); it.next())
        ++files;
    EXPECT_EQ(files, 1);

    // A new server on the same folder serves the same picture from the cache.
    startServer(makeOptions());
    auto second = client->Get(path.c_str());
    ASSERT_TRUE(second);
    EXPECT_EQ(first->body, second->body);
}

TEST_F(TmdbTest, PersonPageIsHtml)
{
    // Any id-slug gives a person page, served as UTF-8 HTML with a heading.
    auto res = client->Get("/tmdb-web/person/1234-some-name");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(res->body.find("<h1>"), std::string::npos);
}

TEST_F(TmdbTest, TrailerAndSupportPagesAreHtml)
{
    const std::string trailer = firstTitle(false).at("movietrailer");
    for (const std::string &path :
         std::vector<std::string>{"/youtube/watch?v=" + trailer, std::string("/support/")}) {
        auto res = client->Get(path.c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    }
    // The trailer page is fetched again to check that it names the first movie of the catalogue.
    auto res = client->Get(("/youtube/watch?v=" + trailer).c_str());
    EXPECT_NE(res->body.find(firstTitle(false).at("moviename").get<std::string>()),
              std::string::npos);
}

} // namespace
} // namespace kivelo::devserver::test
