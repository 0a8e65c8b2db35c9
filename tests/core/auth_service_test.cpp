#include "models/text_form.h"
#include "services/auth_service.h"
#include "common/errors.h"
#include "support/local_http_server.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <gtest/gtest.h>
#include <mutex>

using namespace kivelo;

namespace {

struct Seen
{
    std::mutex mutex;
    std::string method, path, body, contentType;
    int requests = 0;
};

class AuthServiceTest : public ::testing::Test
{
protected:
    // Answers every request with `status` and `body`, recording it.
    void serve(int status, std::string body, std::string contentType = "application/json")
    {
        auto handler = [=, this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(seen.mutex);
                seen.method = req.method;
                seen.path = req.path;
                seen.body = req.body;
                seen.contentType = req.get_header_value("Content-Type");
                ++seen.requests;
            }
            res.status = status;
            res.set_content(body, contentType.c_str());
        };
        server.server().Post(".*", handler);
        server.server().Get(".*", handler);
        server.start();
        service = std::make_unique<AuthService>(Endpoints::forDevserver(server.origin()));
    }

    // Stops the server, with the client's kept-alive connection closed first,
    // so the next request meets a refused connection rather than a pooled one
    // that the server closed (which Qt answers by sending the request again,
    // and whose leftovers from a POST Qt never frees).
    void dropServer()
    {
        closePooledHttpConnections();
        server.stop();
        service = std::make_unique<AuthService>(Endpoints::forDevserver(server.origin()));
    }

    // Brings a server back after a dropped one and checks the client gets
    // through again. This also keeps the run from ending while Qt's HTTP
    // thread is still taking the refused connection down: that thread works
    // through its queue in order, so once this answer is in, nothing of the
    // refused request is left for a thread that stops at exit (Qt would leave
    // it allocated, and the leak checker would fail the run).
    void serveAgainAndReachIt()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        revived.server().Get(".*", [](const httplib::Request &, httplib::Response &res) {
            res.set_content(R"({"version":"1.0.0"})", "application/json");
        });
        revived.start();
        service = std::make_unique<AuthService>(Endpoints::forDevserver(revived.origin()));
        EXPECT_EQ(test::waitTask(service->fetchLatestVersion()), QStringLiteral("1.0.0"));
    }

    test::LocalHttpServer server;
    test::LocalHttpServer revived;
    Seen seen;
    std::unique_ptr<AuthService> service;
};

} // namespace

TEST_F(AuthServiceTest, LoginSendsIdentityAndPasswordAsJson)
{
    serve(200, R"({"success":true,"user":{"username":"ana"}})");
    const nlohmann::json answer = test::waitTask(service->login("ana", " pa\"ss\n\u00e9 "));
    EXPECT_EQ(answer.at("success"), true);
    EXPECT_EQ(seen.method, "POST");
    EXPECT_EQ(seen.path, "/account/ombrine/api/login.php");
    EXPECT_EQ(seen.contentType, "application/json");
    EXPECT_EQ(seen.body, "{\"identity\":\"ana\",\"password\":\" pa\\\"ss\\n\xc3\xa9 \"}");
}

TEST_F(AuthServiceTest, RegisterSendsMembersInTheServersOrder)
{
    serve(200, R"({"success":false,"message":"Taken"})");
    const nlohmann::json answer =
        test::waitTask(service->registerUser("a@b.c", "Ana", "Lima", "pw", "ana"));
    EXPECT_EQ(answer.at("message"), "Taken");
    EXPECT_EQ(seen.path, "/account/ombrine/api/register.php");
    EXPECT_EQ(seen.body, R"({"username":"ana","email":"a@b.c","password":"pw",)"
                         R"("first_name":"Ana","last_name":"Lima"})");
}

TEST_F(AuthServiceTest, AnswersBecomeObjectsWhateverTheStatus)
{
    const nlohmann::json unexpected = {{"success", false}, {"message", "Unexpected response."}};
    const struct
    {
        int status;
        const char *body;
        nlohmann::json expected;
    } cases[] = {
        {500,
         R"({"success":true,"user":{}})",
         {{"success", true}, {"user", nlohmann::json::object()}}},
        {200, "", nlohmann::json::object()},
        {200, "[1, 2]", unexpected},
        {200, "\"text\"", unexpected},
        {200, "null", unexpected},
    };
    for (const auto &c : cases) {
        HttpResponse response{c.status, QByteArray(c.body), "application/json"};
        EXPECT_EQ(AuthService::_decode(response), c.expected) << c.body;
    }
}

// Numbers reach the screens in the form the server wrote them: a message of
// 7.0 reads "7.0" and a user name of 2021.0 stays 2021.0, not 7 and 2021.
TEST_F(AuthServiceTest, NumbersKeepTheirWrittenForm)
{
    const struct
    {
        const char *body;
        const char *pointer;
        const char *text;
    } cases[] = {
        {R"({"success":false,"message":7.0})", "/message", "7.0"},
        {R"({"success":false,"message":7})", "/message", "7"},
        {R"({"success":false,"message":1e300})", "/message", "1e+300"},
        {R"({"success":true,"user":{"username":2021.0}})", "/user/username", "2021.0"},
        {R"({"success":true,"user":{"username":"2021.0"}})", "/user/username", "2021.0"},
    };
    for (const auto &c : cases) {
        const nlohmann::json answer =
            AuthService::_decode(HttpResponse{200, QByteArray(c.body), "application/json"});
        EXPECT_EQ(textForm(answer.at(nlohmann::json::json_pointer(c.pointer))),
                  QString::fromUtf8(c.text))
            << c.body;
    }
}

TEST_F(AuthServiceTest, BodyThatIsNotJsonThrows)
{
    HttpResponse response{200, "<html>oops</html>", "text/html"};
    EXPECT_THROW(AuthService::_decode(response), FormatError);
}

TEST_F(AuthServiceTest, NonJsonAnswerAndDroppedConnectionReachTheCaller)
{
    serve(502, "<html>Bad gateway</html>", "text/html");
    EXPECT_THROW(test::waitTask(service->login("a", "b")), FormatError);
    dropServer();
    EXPECT_THROW(test::waitTask(service->login("a", "b")), NetworkError);
    serveAgainAndReachIt();
}

TEST_F(AuthServiceTest, LatestVersionIsAskedWithAPlainGet)
{
    serve(200, R"({"version":" 1.4.0+12 "})");
    EXPECT_EQ(test::waitTask(service->fetchLatestVersion()), QStringLiteral("1.4.0+12"));
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.path, "/account/ombrine/api/version.php");
    EXPECT_EQ(seen.contentType, "");
}

// What the version answer names; "" lets the user in.
TEST_F(AuthServiceTest, LatestVersionOfAnAnswer)
{
    const struct
    {
        int status;
        const char *body;
        const char *version;
    } cases[] = {
        {200, R"({"version":"1.5.0+1"})", "1.5.0+1"},
        {200, "{\"version\":\"\\t1.4.0\\n\"}", "1.4.0"},
        {200, R"({"version":2.0})", "2.0"},
        {200, R"({"version":null})", ""},
        {200, R"({"other":"1.5.0"})", ""},
        {200, R"(["1.5.0"])", ""},
        {200, R"("1.5.0")", ""},
        // Only a 200 answer counts, whatever it holds.
        {500, R"({"version":"1.5.0"})", ""},
        {404, "<html>Not found</html>", ""},
    };
    for (const auto &c : cases) {
        const HttpResponse response{c.status, QByteArray(c.body), "application/json"};
        EXPECT_EQ(AuthService::_latestVersionOf(response), QString::fromUtf8(c.version))
            << c.status << " " << c.body;
    }
    EXPECT_THROW(AuthService::_latestVersionOf(HttpResponse{200, "<html>", "text/html"}),
                 FormatError);
}

TEST_F(AuthServiceTest, LatestVersionFailuresReachTheCaller)
{
    serve(200, "not json", "text/plain");
    EXPECT_THROW(test::waitTask(service->fetchLatestVersion()), FormatError);
    dropServer();
    EXPECT_THROW(test::waitTask(service->fetchLatestVersion()), NetworkError);
    serveAgainAndReachIt();
}
