// Faults on request (by path prefix, in-process and over HTTP) and request counts.
#include "devserver/devserver_fixture.h"

namespace kivelo::devserver::test {
namespace {

constexpr const char *kCatalogue = "/catalogue/data.json";

class FaultsTest : public DevServerTest
{
protected:
    // What a client sees: "ok" with a JSON body, "500", "malformed" or "cut".
    std::string outcome(const std::string &path)
    {
        auto res = client->Get(path.c_str());
        // No result means the connection failed or ended early, which is reported as "cut".
        if (!res)
            return "cut";
        if (res->status == 500)
            return "500";
        // Any other status is reported with its number, so the failure message shows it.
        if (res->status != 200)
            return "status " + std::to_string(res->status);
        // With exceptions turned off, parse returns a discarded value instead of throwing. A
        // malformed body must still claim the JSON content type.
        if (nlohmann::json::parse(res->body, nullptr, false).is_discarded()) {
            EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
            return "malformed";
        }
        return "ok";
    }
};

TEST_F(FaultsTest, PathPrefixSelectsTheFault)
{
    const struct
    {
        const char *prefix;
        const char *expected;
    } cases[] = {
        {"/fault/500", "500"},
        {"/fault/malformed", "malformed"},
        {"/fault/cut", "cut"},
        {"/fault/slow-20", "ok"},
    };
    // Each /fault/<kind> prefix in front of the catalogue path triggers that fault. slow-20 only
    // delays, so its body still arrives whole.
    for (const auto &c : cases)
        EXPECT_EQ(outcome(std::string(c.prefix) + kCatalogue), c.expected) << c.prefix;
    // Without a prefix the same path answers normally, so a fault applies only to requests that
    // ask for it.
    EXPECT_EQ(outcome(kCatalogue), "ok");

    // An unknown fault word matches no route and answers 404.
    auto unknown = client->Get("/fault/explode/catalogue/data.json");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

TEST_F(FaultsTest, CutDeclaresTheFullLengthAndSendsAboutHalf)
{
    // The unfaulted body is fetched first, to compare length and content with the cut response.
    const std::string full = client->Get(kCatalogue)->body;
    httplib::Client raw("127.0.0.1", port);
    std::string received;
    std::string declared;
    // The response handler reads the headers before any body arrives, and the receiver keeps every
    // byte that comes before the connection drops.
    auto res = raw.Get(
        "/fault/cut/catalogue/data.json",
        [&](const httplib::Response &response) {
            declared = response.get_header_value("Content-Length");
            return true;
        },
        [&](const char *data, std::size_t length) {
            received.append(data, length);
            return true;
        });
    EXPECT_FALSE(res);
    EXPECT_EQ(declared, std::to_string(full.size()));
    // Half, rounded down by integer division: a 1001-byte body is cut after 500 bytes.
    EXPECT_EQ(received.size(), full.size() / 2);
    // The bytes that arrive must be a true prefix of the full body.
    EXPECT_EQ(received, full.substr(0, received.size()));

    // A stream is cut the same way.
    EXPECT_FALSE(client->Get("/fault/cut/stream/videos/thor.mp4"));
}

TEST_F(FaultsTest, SlowAnswersLateButCompletely)
{
    // A 300 ms read timeout: a 3000 ms delay exceeds it and fails, while 10 ms stays within it and
    // the body arrives whole.
    client->set_read_timeout(0, 300 * 1000);
    EXPECT_FALSE(client->Get("/fault/slow-3000/catalogue/data.json"));
    EXPECT_EQ(outcome("/fault/slow-10/catalogue/data.json"), "ok");
}

TEST_F(FaultsTest, InProcessFaultsFollowTheLongestPrefixUntilCleared)
{
    // The catalogue path matches both /catalogue/ and /catalogue/data, and the longer prefix,
    // malformed, wins.
    server->setFault("/catalogue/", Fault::serverError());
    server->setFault("/catalogue/data", Fault::malformed());
    server->setFault("/tmdb/", Fault::cut());
    EXPECT_EQ(outcome(kCatalogue), "malformed");
    EXPECT_EQ(outcome("/tmdb/3/tv/1?api_key=x"), "cut");

    // A default Fault on the longer prefix removes its effect, so the server error of the shorter
    // /catalogue/ prefix applies again.
    server->setFault("/catalogue/data", Fault{});
    EXPECT_EQ(outcome(kCatalogue), "500");

    server->clearFaults();
    EXPECT_EQ(outcome(kCatalogue), "ok");
}

TEST_F(FaultsTest, FaultsCanBeSetOverHttp)
{
    // path names the prefix and kind takes the words Fault::parse reads. kind=none turns the fault
    // off, and an unknown word is refused with 400.
    auto set = client->Post("/control/fault?path=/catalogue/data.json&kind=500", "", "text/plain");
    ASSERT_TRUE(set);
    EXPECT_EQ(set->status, 200);
    EXPECT_EQ(outcome(kCatalogue), "500");
    ASSERT_TRUE(
        client->Post("/control/fault?path=/catalogue/data.json&kind=none", "", "text/plain"));
    EXPECT_EQ(outcome(kCatalogue), "ok");

    auto bad = client->Post("/control/fault?path=/catalogue/data.json&kind=boom", "", "text/plain");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
}

TEST(FaultWords, ParseIntoKinds)
{
    // A bare slow means a 1500 ms delay; slow-N sets N ms.
    EXPECT_EQ(Fault::parse("slow")->delayMs, 1500);
    EXPECT_EQ(Fault::parse("slow-250")->delayMs, 250);
    EXPECT_EQ(Fault::parse("cut")->kind, Fault::Kind::Cut);
    EXPECT_EQ(Fault::parse("500")->kind, Fault::Kind::ServerError);
    EXPECT_EQ(Fault::parse("malformed")->kind, Fault::Kind::Malformed);
    EXPECT_EQ(Fault::parse("none")->kind, Fault::Kind::None);
    // Each is refused: the empty word, slow with a missing, non-numeric or negative count, a
    // status other than 500, and a kind in the wrong case.
    for (const char *word : {"", "slow-", "slow-x", "slow--5", "404", "Cut"})
        EXPECT_FALSE(Fault::parse(word)) << word;
}

TEST_F(FaultsTest, RequestsAreCountedByTheirPlainPath)
{
    // The plain request, the one behind a fault prefix and the one with a query string make 3
    // under /catalogue/data.json. The control request is counted under its own path.
    client->Get(kCatalogue);
    client->Get("/fault/500/catalogue/data.json");
    client->Get("/catalogue/data.json?x=1");
    client->Get("/control/requests?path=/catalogue/data.json");
    EXPECT_EQ(server->requestCount(kCatalogue), 3);
    EXPECT_EQ(server->requestCount("/never/asked"), 0);

    // Over HTTP the same count comes back as the JSON member count.
    auto res = client->Get("/control/requests?path=/catalogue/data.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(parseJson(res).at("count"), 3);
}

} // namespace
} // namespace kivelo::devserver::test
