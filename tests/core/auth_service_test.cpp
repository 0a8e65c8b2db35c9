#include "services/auth_service.h"
#include "services/errors.h"
#include "support/local_http_server.h"
#include "support/wait_task.h"

#include <QCoroTask>
#include <gtest/gtest.h>
#include <mutex>

using namespace kivelo;

namespace {

struct Seen
{
    std::mutex mutex;
    std::string path, body, contentType;
};

class AuthServiceTest : public ::testing::Test
{
protected:
    // Answers every POST with `status` and `body`, recording the request.
    void serve(int status, std::string body, std::string contentType = "application/json")
    {
        server.server().Post(".*", [=, this](const httplib::Request &req, httplib::Response &res) {
            {
                std::lock_guard lock(seen.mutex);
                seen.path = req.path;
                seen.body = req.body;
                seen.contentType = req.get_header_value("Content-Type");
            }
            res.status = status;
            res.set_content(body, contentType.c_str());
        });
        server.start();
        service = std::make_unique<AuthService>(Endpoints::forDevserver(server.origin()));
    }

    test::LocalHttpServer server;
    Seen seen;
    std::unique_ptr<AuthService> service;
};

} // namespace

TEST_F(AuthServiceTest, LoginSendsIdentityAndPasswordAsJson)
{
    serve(200, R"({"success":true,"user":{"username":"ana"}})");
    const QJsonObject answer = test::waitTask(service->login("ana", " pa\"ss "));
    EXPECT_TRUE(answer.value("success").toBool());
    EXPECT_EQ(seen.path, "/account/ombrine/api/login.php");
    EXPECT_EQ(seen.contentType, "application/json");
    EXPECT_EQ(seen.body, R"({"identity":"ana","password":" pa\"ss "})");
}

TEST_F(AuthServiceTest, RegisterSendsMembersInTheServersOrder)
{
    serve(200, R"({"success":false,"message":"Taken"})");
    const QJsonObject answer =
        test::waitTask(service->registerUser("a@b.c", "Ana", "Lima", "pw", "ana"));
    EXPECT_EQ(answer.value("message").toString(), "Taken");
    EXPECT_EQ(seen.path, "/account/ombrine/api/register.php");
    EXPECT_EQ(seen.body, R"({"username":"ana","email":"a@b.c","password":"pw",)"
                         R"("first_name":"Ana","last_name":"Lima"})");
}

TEST_F(AuthServiceTest, AnswersBecomeObjectsWhateverTheStatus)
{
    const struct
    {
        int status;
        const char *body;
        QJsonObject expected;
    } cases[] = {
        {500, R"({"success":true,"user":{}})", QJsonObject{{"success", true}, {"user", QJsonObject{}}}},
        {200, "", QJsonObject{}},
        {200, "[1, 2]", QJsonObject{{"success", false}, {"message", "Unexpected response."}}},
        {200, "\"text\"", QJsonObject{{"success", false}, {"message", "Unexpected response."}}},
    };
    for (const auto &c : cases) {
        HttpResponse response{c.status, QByteArray(c.body), "application/json"};
        EXPECT_EQ(AuthService::_decode(response), c.expected) << c.body;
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
    server.stop();
    EXPECT_THROW(test::waitTask(service->login("a", "b")), NetworkError);
}
