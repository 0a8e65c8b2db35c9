// The account server: sign-up, sign-in, their failures, the stored users and
// the version answer.
#include "account_store.h"
#include "devserver/devserver_fixture.h"

#include <QFile>

#include <stdexcept>

namespace kivelo::devserver::test {
namespace {

constexpr const char *kRegister = "/account/ombrine/api/register.php";
constexpr const char *kLogin = "/account/ombrine/api/login.php";

class AccountsTest : public DevServerTest
{
protected:
    // Also checks every answer's content type before parsing.
    nlohmann::json post(const char *path, const nlohmann::json &body)
    {
        auto res = client->Post(path, body.dump(), "application/json");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
        return parseJson(res);
    }

    // The password carries leading and trailing spaces, so a sign-in without them shows that
    // passwords are not trimmed.
    static nlohmann::json alice()
    {
        return {{"username", "alice"},
                {"email", "alice@example.com"},
                {"password", "  looking glass "},
                {"first_name", "Alice"},
                {"last_name", "Liddell"}};
    }
};

TEST_F(AccountsTest, SignUpThenSignInByUserNameOrEmail)
{
    const auto created = post(kRegister, alice());
    ASSERT_EQ(created.at("success"), true) << created;
    EXPECT_TRUE(created.at("message").is_string());
    const auto &user = created.at("user");
    EXPECT_EQ(user.at("username"), "alice");
    EXPECT_EQ(user.at("email"), "alice@example.com");
    EXPECT_EQ(user.at("first_name"), "Alice");
    EXPECT_EQ(user.at("last_name"), "Liddell");
    EXPECT_TRUE(user.at("id").is_number());

    // Sign-in by user name or by email, with the email in different letter case.
    for (const char *identity : {"alice", "ALICE@example.com"}) {
        const auto answer =
            post(kLogin, {{"identity", identity}, {"password", "  looking glass "}});
        EXPECT_EQ(answer.at("success"), true) << identity;
        // Sign-in returns the same user object as sign-up, id included.
        EXPECT_EQ(answer.at("user"), user) << identity;
    }
}

TEST_F(AccountsTest, SignInFailuresGiveOneMessage)
{
    ASSERT_EQ(post(kRegister, alice()).at("success"), true);
    const auto wrong = post(kLogin, {{"identity", "alice"}, {"password", "looking glass"}});
    const auto unknown = post(kLogin, {{"identity", "bob"}, {"password", "  looking glass "}});
    EXPECT_EQ(wrong.at("success"), false);
    EXPECT_EQ(unknown.at("success"), false);
    // A wrong password and an unknown user get the same message, and neither answer has a user
    // member.
    EXPECT_EQ(wrong.at("message"), unknown.at("message"));
    EXPECT_FALSE(wrong.contains("user"));
}

TEST_F(AccountsTest, DuplicatesAreRefusedIgnoringLetterCase)
{
    ASSERT_EQ(post(kRegister, alice()).at("success"), true);
    auto sameName = alice();
    sameName["username"] = "Alice";
    sameName["email"] = "other@example.com";
    auto sameEmail = alice();
    sameEmail["username"] = "alice2";
    // Upper-case email still matches the stored lower-case one.
    sameEmail["email"] = "ALICE@EXAMPLE.COM";
    for (const auto &request : {sameName, sameEmail}) {
        const auto answer = post(kRegister, request);
        EXPECT_EQ(answer.at("success"), false) << request;
        EXPECT_FALSE(answer.at("message").get<std::string>().empty());
    }
}

TEST_F(AccountsTest, SignUpValidatesEveryField)
{
    struct Case
    {
        const char *field;
        nlohmann::json value;
    };
    // Each case breaks one field of an otherwise valid sign-up: empty, inner space, two letters,
    // bad email forms, a five-character or null password, blank names, a number for the name.
    const Case cases[] = {
        {"username", ""},      {"username", "a b"},       {"username", "xy"},
        {"email", ""},         {"email", "not-an-email"}, {"email", "a@b"},
        {"password", "12345"}, {"password", nullptr},     {"first_name", "  "},
        {"last_name", ""},     {"username", 42},
    };
    for (const auto &c : cases) {
        auto request = alice();
        request[c.field] = c.value;
        const auto answer = post(kRegister, request);
        EXPECT_EQ(answer.at("success"), false) << c.field << "=" << c.value;
        EXPECT_FALSE(answer.value("message", "").empty()) << c.field;
    }
    // Nothing was stored, so the name is still free.
    EXPECT_EQ(post(kRegister, alice()).at("success"), true);
}

TEST_F(AccountsTest, BadRequestsAnswerWithMessages)
{
    for (const char *path : {kLogin, kRegister}) {
        // Empty body, text that is not JSON, and a JSON array where an object is expected.
        for (const char *body : {"", "not json", "[1,2]"}) {
            auto res = client->Post(path, body, "application/json");
            ASSERT_TRUE(res);
            const auto answer = parseJson(res);
            EXPECT_EQ(answer.at("success"), false) << path << " " << body;
            EXPECT_TRUE(answer.at("message").is_string());
        }
        // GET is refused with 405 and still answers in JSON.
        auto res = client->Get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 405);
        EXPECT_EQ(parseJson(res).at("success"), false);
    }
}

TEST_F(AccountsTest, UsersFileHoldsSaltedDigestsOnly)
{
    ASSERT_EQ(post(kRegister, alice()).at("success"), true);
    auto bob = alice();
    bob["username"] = "bob";
    bob["email"] = "bob@example.com";
    ASSERT_EQ(post(kRegister, bob).at("success"), true);

    QFile file(dataDir.filePath(QStringLiteral("users.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    // The plain password text appears nowhere in the stored file.
    EXPECT_EQ(text.find("looking glass"), std::string::npos);
    const auto users = nlohmann::json::parse(text);
    ASSERT_EQ(users.size(), 2u);
    // Same password, different salts, different digests.
    const auto &a = users[0].at("password_hash");
    const auto &b = users[1].at("password_hash");
    EXPECT_NE(a.at("salt"), b.at("salt"));
    EXPECT_NE(a.at("digest"), b.at("digest"));

    // Accounts survive a restart of the server.
    startServer(makeOptions());
    // After the restart, bob is read back from the users file.
    EXPECT_EQ(post(kLogin, {{"identity", "bob"}, {"password", "  looking glass "}}).at("success"),
              true);
}

TEST_F(AccountsTest, WithoutDataFolderUsersLiveInMemory)
{
    auto options = makeOptions();
    // With no data folder the server keeps users only in memory.
    options.dataDir.clear();
    startServer(std::move(options));
    ASSERT_EQ(post(kRegister, alice()).at("success"), true);
    EXPECT_EQ(post(kLogin, {{"identity", "alice"}, {"password", "  looking glass "}}).at("success"),
              true);
    // Checks that no users file appeared in the working folder either.
    EXPECT_FALSE(QFile::exists(QStringLiteral("users.json")));
}

TEST_F(AccountsTest, FirstUserIsMadeOnlyIntoAnEmptyStore)
{
    // Adding the first user succeeds on an empty store; its email is built from the name.
    ASSERT_TRUE(server->addFirstUser("demo", "demo"));
    const auto answer = post(kLogin, {{"identity", "demo"}, {"password", "demo"}});
    ASSERT_EQ(answer.at("success"), true) << answer;
    EXPECT_EQ(answer.at("user").at("email"), "demo@kivelo.localhost");
    EXPECT_FALSE(server->acceptsSignIn("demo", "wrong"));

    // The next start finds the users file holding it and adds nothing more.
    startServer(makeOptions());
    // The store now holds "demo", so neither the same nor another first user is added.
    EXPECT_FALSE(server->addFirstUser("demo", "demo"));
    EXPECT_FALSE(server->addFirstUser("other", "secret"));
    EXPECT_TRUE(server->acceptsSignIn("demo", "demo"));
    EXPECT_FALSE(server->acceptsSignIn("other", "secret"));
}

TEST_F(AccountsTest, NoFirstUserBesideSignedUpOnes)
{
    ASSERT_EQ(post(kRegister, alice()).at("success"), true);
    // A signed-up user makes the store non-empty, so no first user is added.
    EXPECT_FALSE(server->addFirstUser("demo", "demo"));
    EXPECT_FALSE(server->acceptsSignIn("demo", "demo"));
    EXPECT_TRUE(server->acceptsSignIn("alice", "  looking glass "));
}

TEST_F(AccountsTest, FirstUserIsStoredLikeASignedUpOne)
{
    ASSERT_TRUE(server->addFirstUser("demo", "pw:demo"));
    // Its name is taken for sign-up like any other.
    auto sameName = alice();
    sameName["username"] = "DEMO";
    // "DEMO" matches "demo" ignoring case, so the name is taken.
    EXPECT_EQ(post(kRegister, sameName).at("success"), false);
    ASSERT_EQ(post(kRegister, alice()).at("success"), true);

    QFile file(dataDir.filePath(QStringLiteral("users.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string text = file.readAll().toStdString();
    EXPECT_EQ(text.find("pw:demo"), std::string::npos);
    const auto users = nlohmann::json::parse(text);
    ASSERT_EQ(users.size(), 2u);
    const auto &first = users[0];
    const auto &signedUp = users[1];
    EXPECT_EQ(first.at("username"), "demo");
    EXPECT_NE(first.at("id"), signedUp.at("id"));
    const auto &hash = first.at("password_hash");
    EXPECT_EQ(hash.at("algorithm"), "pbkdf2-sha256");
    EXPECT_EQ(hash.at("iterations"), AccountStore::kIterations);
    // The salt decodes to 16 bytes and the digest to 32, the size of a SHA-256 output.
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(hash.at("salt"))).size(), 16);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray::fromStdString(hash.at("digest"))).size(), 32);
    // The same members as a signed-up user's record, down to the digest's.
    for (const auto &[key, value] : signedUp.items())
        EXPECT_TRUE(first.contains(key)) << key;
    for (const auto &[key, value] : signedUp.at("password_hash").items())
        EXPECT_TRUE(hash.contains(key)) << key;
}

TEST_F(AccountsTest, FirstUserNeedsAValidNameAndAPassword)
{
    const struct
    {
        const char *name;
        const char *password;
    } cases[] = {{"", "secret"}, {"a b", "secret"}, {"xy", "secret"}, {"demo", ""}};
    for (const auto &c : cases) {
        EXPECT_THROW(server->addFirstUser(c.name, c.password), std::invalid_argument)
            << c.name << ":" << c.password;
    }
    // Nothing was stored.
    EXPECT_TRUE(server->addFirstUser("demo", "demo"));
}

TEST_F(AccountsTest, VersionAnswerFollowsOptionsAndControls)
{
    // Fetches the version text from the answer's version member.
    auto version = [this] {
        auto res = client->Get("/account/ombrine/api/version.php");
        EXPECT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        return parseJson(res).at("version").get<std::string>();
    };
    // The answer before anything changes it.
    EXPECT_EQ(version(), "2.0.0+7");
    server->setVersionAnswer(" 1.4.0+12 ");
    // Stored and returned as given, spaces included.
    EXPECT_EQ(version(), " 1.4.0+12 ");
    // A plain-text POST to the control path replaces the version answer.
    ASSERT_TRUE(client->Post("/control/version", "1.5.0", "text/plain"));
    EXPECT_EQ(version(), "1.5.0");
}

} // namespace
} // namespace kivelo::devserver::test
