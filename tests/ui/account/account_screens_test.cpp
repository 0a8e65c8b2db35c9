// Sign-in and sign-up through the real screens.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "app/navigator.h"
#include "app/notices.h"
#include "models/text_form.h"
#include "screens/downloads/download_screen.h"
#include "services/app_context.h"
#include "services/auth_service.h"
#include "services/download_service.h"
#include "services/http_client.h"
#include "support/http_time_limits.h"
#include "support/local_http_server.h"
#include "support/wait_task.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// SetUp makes sure an account exists for these three values before every test. The password's
// leading and trailing spaces belong to it, so tests can check that the app sends the password
// untrimmed.
const QString kUser = QStringLiteral("ana");
const QString kEmail = QStringLiteral("ana@example.com");
const QString kPassword = QStringLiteral(" open sesame ");

// Fixture shared by every test here, including the parameterized suites derived from it. Its
// helpers reach the app only through visible items found by object name through AppRun.
class AccountTest : public ::testing::Test
{
protected:
    // Each test runs resetWorld first and ensureAccount second, so the account is made in the
    // world that test will use.
    void SetUp() override
    {
        resetWorld();
        ensureAccount(kUser, kEmail, kPassword);
    }

    // A missing item gives an empty string instead of a null dereference, so a failed lookup shows
    // up as a value mismatch in the assertion.
    static QString text(QQuickItem *item)
    {
        return item ? item->property("text").toString() : QString();
    }

    // Starts the app and waits for the sign-in screen.
    std::unique_ptr<AppRun> startAtLogin(QSize size = QSize(1280, 800))
    {
        auto app = std::make_unique<AppRun>(size);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
        // returning void. A missing sign-in screen is recorded and the app is still handed back.
        EXPECT_TRUE(app->waitForScreen(QStringLiteral("loginScreen")));
        return app;
    }

    // Fills both fields with real key events and then clicks the button. The text is sent exactly
    // as given, so callers can pass padded identities to test trimming.
    void signIn(AppRun &app, const QString &identity, const QString &password)
    {
        app.type(QStringLiteral("identityField"), identity);
        app.type(QStringLiteral("passwordField"), password);
        app.click(QStringLiteral("loginButton"));
    }

    // Opens the avatar's menu and reads the display name from its first item.
    QString shownName(AppRun &app)
    {
        // The avatar's menu opens asynchronously.
        app.click(QStringLiteral("avatarButton"));
        QQuickItem *item = nullptr;
        // Polls for up to 3 s. The lambda assigns item while it checks, so the found pointer is
        // left behind for the read below.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return (item = app.find(QStringLiteral("profileItem"))) != nullptr; }, 3000));
        const QString name = text(item);
        QObject *menu =
            app.window()->contentItem()->findChild<QObject *>(QStringLiteral("accountMenu"));
        // The picture is only a by-product: saveShotWhen waits for the menu's opened flag but
        // never fails the test.
        saveShotWhen(app.window(), QStringLiteral("home_account_menu"),
                     [&] { return menu && menu->property("opened").toBool(); });
        // Escape closes the menu, and the wait below confirms that profileItem is gone, so the
        // caller's next click does not land on a still-open menu.
        app.pressKey(Qt::Key_Escape);
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return !app.find(QStringLiteral("profileItem")); }, 3000));
        return name;
    }

    // The sign-in button's label and spinner have finished fading into each other.
    static bool crossFadeEnded(QQuickItem *button)
    {
        // The label and the spinner are children of the button's contentItem. While either is
        // mid-fade, its opacity is strictly between 0 and 1 (for example 0.4), and the check gives
        // false.
        QQuickItem *content =
            button ? button->property("contentItem").value<QQuickItem *>() : nullptr;
        // No button or no content item counts as not finished, so a waiting caller keeps polling.
        // A content item with no children counts as finished, because all_of on an empty list is
        // true.
        if (!content)
            return false;
        const auto parts = content->childItems();
        return std::all_of(parts.cbegin(), parts.cend(), [](const QQuickItem *part) {
            return part->opacity() == 0.0 || part->opacity() == 1.0;
        });
    }

    // The home page shows its rows, with every picture in view loaded or given up.
    static bool homePageFilledIn(AppRun &app)
    {
        QQuickItem *page = app.find(QStringLiteral("homePage"));
        QObject *hub =
            page ? page->findChild<QObject *>(QStringLiteral("mediaHubController")) : nullptr;
        // Not filled in while the hub is missing, still loading or without sections. Pictures are
        // only checked after these three pass.
        if (!hub || hub->property("loading").toBool() || !hub->property("hasSections").toBool())
            return false;
        return !anyPictureLoading(page);
    }

    // Recursive walk. A hidden item ends its branch, so pictures out of view never hold up the
    // wait.
    static bool anyPictureLoading(QQuickItem *item)
    {
        if (!item->isVisible())
            return false;
        // Image and its kin; 2 is their status Loading.
        if (item->inherits("QQuickImageBase") && item->property("status").toInt() == 2)
            return true;
        const auto children = item->childItems();
        return std::any_of(children.cbegin(), children.cend(), anyPictureLoading);
    }

    // The spy is attached before action runs, so a notice emitted synchronously inside action is
    // still caught. Only the first notice's first argument is returned. With no notice within 10
    // s, a marker text is returned so the mismatch shows in the assertion.
    static QString noticeAfter(const std::function<void()> &action)
    {
        QSignalSpy spy(Notices::instance(), &Notices::noticeShown);
        action();
        if (!spy.wait(10000))
            return QStringLiteral("<no notice>");
        return spy.constFirst().constFirst().toString();
    }
};

} // namespace

TEST_F(AccountTest, SignInWithRememberMeOpensTheShellAndTheNextStartSkipsSignIn)
{
    {
        // The inner block destroys the first app before the stored preferences are read and a
        // second app is started.
        auto app = startAtLogin();
        saveShot(app->window(), QStringLiteral("sign_in_1280"));
        // The identity is sent trimmed; the password with its spaces.
        signIn(*app, QStringLiteral("  ") + kUser + QStringLiteral(" "), kPassword);
        ASSERT_TRUE(app->waitForScreen(QStringLiteral("homeScreen")));
        // Depth 1 means the home screen replaced the sign-in screen instead of being pushed on top
        // of it.
        EXPECT_EQ(app->depth(), 1);
        // The avatar shows the stored name's first letter in capitals: a lowercase name still
        // gives an upper-case initial.
        EXPECT_EQ(text(app->need(QStringLiteral("avatarInitial"))), QStringLiteral("A"));
        EXPECT_EQ(shownName(*app), kUser);
        saveShotWhen(
            app->window(), QStringLiteral("home_shell"), [&] { return homePageFilledIn(*app); },
            10000);
    }
    // The session is remembered: the flag and the user, never the password.
    EXPECT_EQ(world().prefs->boolValue("auth_logged_in"), std::optional<bool>(true));
    // The stored user is JSON text. Its username field must equal the typed identity without its
    // padding.
    const QString storedUser = world().prefs->stringValue("auth_user").value_or(QString());
    EXPECT_EQ(nlohmann::json::parse(storedUser.toStdString()).value("username", ""),
              kUser.toStdString());
    // Searching for one word of the password catches it even if the rest of the stored text is
    // reformatted.
    EXPECT_FALSE(storedUser.contains(QStringLiteral("sesame")));

    // A fresh app reads the same preferences and must open on the home screen with no sign-in.
    AppRun restarted;
    ASSERT_TRUE(restarted.waitForScreen(QStringLiteral("homeScreen")));
    EXPECT_EQ(shownName(restarted), kUser);
}

TEST_F(AccountTest, SignInWithoutRememberMeLeavesNoTrace)
{
    {
        auto app = startAtLogin();
        // The test expects this single click on the check box to leave remembering off for this
        // sign-in; every check below relies on that.
        app->click(QStringLiteral("rememberMeCheck"));
        // Signs in by email address instead of user name.
        signIn(*app, kEmail, kPassword);
        ASSERT_TRUE(app->waitForScreen(QStringLiteral("homeScreen")));
        // No stored user: the shell says "User".
        EXPECT_EQ(text(app->need(QStringLiteral("avatarInitial"))), QStringLiteral("U"));
        EXPECT_EQ(shownName(*app), QStringLiteral("User"));
    }
    // Not even the logged-in flag may be written.
    EXPECT_TRUE(world().prefs->values.isEmpty());
    AppRun restarted;
    EXPECT_TRUE(restarted.waitForScreen(QStringLiteral("loginScreen")));
}

TEST_F(AccountTest, LogoutReplacesTheWholeStack)
{
    // Preferences are seeded before the app starts, so it opens directly on the home screen, as
    // after a remembered sign-in.
    world().prefs->setBool(QStringLiteral("auth_logged_in"), true);
    world().prefs->setString(QStringLiteral("auth_user"), QStringLiteral(R"({"username":"ana"})"));
    // The downloads screen reads its list from a service of this test's own.
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    DownloadServiceOptions options;
    options.supportFolder = folders.filePath(QStringLiteral("support"));
    options.downloadsFolder = folders.filePath(QStringLiteral("Downloads"));
    DownloadService downloads(options);
    DownloadScreen::setDefaultService(&downloads);
    // The guard puts the static default back even when an ASSERT below returns early, so later
    // tests never see a pointer to this local service.
    const auto restore = qScopeGuard([] { DownloadScreen::setDefaultService(nullptr); });
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    // Something on top of the shell first, then back to it.
    app.click(QStringLiteral("downloadsButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
    // The downloads screen is pushed over the shell, giving depth 2.
    EXPECT_EQ(app.depth(), 2);
    EXPECT_EQ(text(app.need(QStringLiteral("downloadsTitle"))), QStringLiteral("Downloads"));
    app.click(QStringLiteral("backButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));

    // Logout sits in the avatar menu, which needs time to open before its item can be clicked.
    app.click(QStringLiteral("avatarButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("logoutItem")); }, 3000));
    app.click(QStringLiteral("logoutItem"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // The sign-in screen replaced the whole stack, so depth is 1 and nothing of the earlier
    // history remains.
    EXPECT_EQ(app.depth(), 1);
    // Both seeded values are gone after logging out.
    EXPECT_TRUE(world().prefs->values.isEmpty());

    // The back action has nowhere to go: the keys are handled as they are
    // pressed, and none of them asks the frame for anything.
    QSignalSpy requests(Navigator::instance(), &Navigator::requested);
    app.pressKey(Qt::Key_Left, Qt::AltModifier);
    app.pressKey(Qt::Key_Escape);
    // A mouse back-button click at an arbitrary point inside the window.
    QTest::mouseClick(app.window(), Qt::BackButton, {}, QPoint(20, 20));
    EXPECT_EQ(requests.count(), 0);
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    EXPECT_EQ(app.depth(), 1);
}

TEST_F(AccountTest, SignUpOpensTheShellWithTheNewUser)
{
    // Appending the current time in milliseconds gives each run a user name it has not registered
    // before.
    const QString name = QStringLiteral("newuser%1").arg(QDateTime::currentMSecsSinceEpoch());
    auto app = startAtLogin();
    app->click(QStringLiteral("createAccountButton"));
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("registerScreen")));
    // The register screen is pushed over sign-in (depth 2). Depth 1 after sign-up shows that both
    // screens were replaced.
    EXPECT_EQ(app->depth(), 2);
    // Padded with spaces to check that the account is made with the trimmed name.
    app->type(QStringLiteral("usernameField"), QStringLiteral(" ") + name + QStringLiteral(" "));
    app->type(QStringLiteral("emailField"), name + QStringLiteral("@example.com"));
    // The inner space must survive into the stored password.
    app->type(QStringLiteral("passwordField"), QStringLiteral("pass word"));
    app->type(QStringLiteral("firstNameField"), QStringLiteral("New"));
    app->type(QStringLiteral("lastNameField"), QStringLiteral("User"));
    saveShot(app->window(), QStringLiteral("sign_up_1280"));
    // The submit key of the last field sends the form.
    app->pressKey(Qt::Key_Return);
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("homeScreen")));
    EXPECT_EQ(app->depth(), 1) << "no sign-in screen is left behind the shell";
    EXPECT_EQ(shownName(*app), name);

    // The account exists with the trimmed name and the password as typed.
    AuthService service(Endpoints::forDevserver(world().origin));
    // waitTask blocks until the login task finishes. Success proves the account has the trimmed
    // name and the unchanged password.
    const nlohmann::json answer = waitTask(service.login(name, QStringLiteral("pass word")));
    EXPECT_EQ(answer.value("success", false), true);
}

TEST_F(AccountTest, IAlreadyHaveAnAccountReplacesSignUpWithSignIn)
{
    auto app = startAtLogin();
    app->click(QStringLiteral("createAccountButton"));
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("registerScreen")));
    // Going to sign-in replaces the register screen instead of popping back to the first sign-in
    // screen, so the stack still holds two screens.
    app->click(QStringLiteral("haveAccountButton"));
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("loginScreen")));
    EXPECT_EQ(app->depth(), 2);
}

TEST_F(AccountTest, TheServersMessageIsShownAndTheFormStaysFilled)
{
    auto app = startAtLogin();
    // What the server says about this password, asked directly.
    AuthService service(Endpoints::forDevserver(world().origin));
    // The expected text comes from the server itself, for the same wrong password, so the test
    // holds whatever the server's wording is. textForm turns the message JSON into text.
    const QString expected =
        textForm(waitTask(service.login(kUser, QStringLiteral("wrong"))).at("message"));
    // An empty expected text would also match an empty notice, so it is rejected first.
    ASSERT_FALSE(expected.isEmpty());

    EXPECT_EQ(noticeAfter([&] { signIn(*app, kUser, QStringLiteral("wrong")); }), expected);
    EXPECT_TRUE(Notices::instance()->shown());
    // The bar fades in at the bottom of the window.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app->find(QStringLiteral("noticeText")); }, 2000));
    EXPECT_EQ(text(app->find(QStringLiteral("noticeText"))), expected);
    EXPECT_EQ(app->currentScreenName(), QStringLiteral("loginScreen"));
    // A failed sign-in leaves both fields exactly as typed.
    EXPECT_EQ(text(app->need(QStringLiteral("identityField"))), kUser);
    EXPECT_EQ(text(app->need(QStringLiteral("passwordField"))), QStringLiteral("wrong"));
    EXPECT_TRUE(app->need(QStringLiteral("loginButton"))->isEnabled()) << "busy flag cleared";
    saveShotWhen(app->window(), QStringLiteral("sign_in_error"), [&] {
        QQuickItem *bar = app->find(QStringLiteral("noticeBar"));
        return bar && bar->opacity() == 1.0 &&
               crossFadeEnded(app->find(QStringLiteral("loginButton")));
    });
}

// Shown straight after show() and hidden within 6 s, which leaves 2 s of slack over the four in
// the test's name.
TEST_F(AccountTest, TheNoticeGoesAfterFourSeconds)
{
    Notices::instance()->show(QStringLiteral("Hello"));
    EXPECT_TRUE(Notices::instance()->shown());
    EXPECT_TRUE(QTest::qWaitFor([] { return !Notices::instance()->shown(); }, 6000));
}

// name becomes the test's suffix through the name generator passed to INSTANTIATE below.
struct FaultCase
{
    const char *name;
    devserver::Fault fault;
};

// Reuses AccountTest's set-up and helpers, with one FaultCase per instance.
class AccountFaultTest : public AccountTest, public ::testing::WithParamInterface<FaultCase>
{
};

// A body that is not JSON and a dropped connection both give the fixed
// "try again" text, on either screen.
TEST_P(AccountFaultTest, NoUsableAnswerGivesTheFallBackText)
{
    // The fault is set on the folder rather than one script, because the test expects both the
    // sign-in request and the sign-up request to hit it.
    world().server->setFault("/account/ombrine/api/", GetParam().fault);
    auto app = startAtLogin();
    EXPECT_EQ(noticeAfter([&] { signIn(*app, kUser, kPassword); }),
              QStringLiteral("Login failed. Please try again."));

    app->click(QStringLiteral("createAccountButton"));
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("registerScreen")));
    // Only the user name is filled in. The test expects the request to go out anyway and fail on
    // the fault.
    app->type(QStringLiteral("usernameField"), QStringLiteral("someone"));
    EXPECT_EQ(noticeAfter([&] { app->click(QStringLiteral("registerButton")); }),
              QStringLiteral("Signup failed. Please try again."));
    // A failed sign-up keeps the user on the register screen.
    EXPECT_EQ(app->currentScreenName(), QStringLiteral("registerScreen"));
}

// The lambda returns the case's name, giving test names that end in /malformed and /cut.
INSTANTIATE_TEST_SUITE_P(Faults, AccountFaultTest,
                         ::testing::Values(FaultCase{"malformed", devserver::Fault::malformed()},
                                           FaultCase{"cut", devserver::Fault::cut()}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(AccountTest, ASecondPressWhileBusySendsNothing)
{
    // Each sign-in answer is held back 1500 ms, which keeps the app busy long enough for the
    // second click and the key press to land.
    world().server->setFault("/account/ombrine/api/login.php", devserver::Fault::slow(1500));
    // A baseline taken before the app starts, because the server's count can include requests from
    // earlier tests.
    const int before = world().server->requestCount("/account/ombrine/api/login.php");
    auto app = startAtLogin();
    app->type(QStringLiteral("identityField"), kUser);
    app->type(QStringLiteral("passwordField"), kPassword);
    app->click(QStringLiteral("loginButton"));
    // The disabled button is the sign that the app is busy. The repeated presses below only happen
    // after it appears.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !app->need(QStringLiteral("loginButton"))->isEnabled(); }, 2000));
    saveShotWhen(app->window(), QStringLiteral("sign_in_busy"),
                 [&] { return crossFadeEnded(app->find(QStringLiteral("loginButton"))); });
    // Both a click and Return are tried while busy, and neither may send a request.
    app->click(QStringLiteral("loginButton"));
    app->pressKey(Qt::Key_Return); // the password field's submit key
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("homeScreen")));
    // Every sign-in the app sent has reached the server and been answered.
    ASSERT_NE(appNetworkManager(), nullptr);
    // Waits until no sign-in reply is open, so a late duplicate request would still be counted.
    ASSERT_TRUE(QTest::qWaitFor(
        [] { return !appAwaitsAnswer(QStringLiteral("/account/ombrine/api/login.php")); }, 10000));
    // Exactly 1 means the busy state stopped both the click and the Return press.
    EXPECT_EQ(world().server->requestCount("/account/ombrine/api/login.php") - before, 1);
}

TEST_F(AccountTest, AStalledServerEndsInTheFallBackNoticeAndAUsableButton)
{
    // The server takes the request and then says nothing: the request gives
    // up after the stall limit and the form is usable again.
    const HttpTimeLimits limits(std::chrono::milliseconds(700));
    world().server->setFault("/account/ombrine/api/login.php", devserver::Fault::slow(5000));
    auto app = startAtLogin();
    EXPECT_EQ(noticeAfter([&] { signIn(*app, kUser, kPassword); }),
              QStringLiteral("Login failed. Please try again."));
    EXPECT_TRUE(app->need(QStringLiteral("loginButton"))->isEnabled()) << "busy flag cleared";
    EXPECT_EQ(app->currentScreenName(), QStringLiteral("loginScreen"));
    // Clears the delay set above on the shared server.
    world().server->clearFaults();
}

// Answers the account server could give, and the notice each leads to.
struct AnswerCase
{
    // Raw text returned for every POST, labelled as JSON whatever it holds.
    const char *body;
    const char *notice; // nullptr: success, the shell opens
};

class AnswerTest : public AccountTest, public ::testing::WithParamInterface<AnswerCase>
{
};

TEST_P(AnswerTest, TheAnswerDecidesTheOutcome)
{
    // Answers every POST with the case's body and keeps the most recent request body for the check
    // at the end.
    LocalHttpServer accounts;
    // The handlers run on the HTTP library's own threads, so lastBody is shared across threads and
    // guarded by this mutex.
    std::mutex mutex;
    std::string lastBody;
    const std::string answer = GetParam().body;
    accounts.server().Post(".*", [&, answer](const httplib::Request &req, httplib::Response &res) {
        {
            std::lock_guard lock(mutex);
            lastBody = req.body;
        }
        res.set_content(answer, "application/json");
    });
    accounts.start();
    Endpoints endpoints = Endpoints::forDevserver(world().origin);
    // Only the account API is pointed at the local server; every other endpoint keeps the world's
    // origin.
    endpoints.accountApiBase = accounts.origin() + QStringLiteral("/account");
    // Set before the app starts, so the sign-in screen uses these endpoints.
    AppContext::current().setEndpoints(endpoints);

    auto app = startAtLogin();
    // Both fields are padded: the identity must arrive trimmed and the password as typed.
    app->type(QStringLiteral("identityField"), QStringLiteral("  bob@example.com "));
    app->type(QStringLiteral("passwordField"), QStringLiteral(" p w "));
    if (GetParam().notice) {
        EXPECT_EQ(noticeAfter([&] { app->click(QStringLiteral("loginButton")); }),
                  QString::fromUtf8(GetParam().notice));
        EXPECT_EQ(app->currentScreenName(), QStringLiteral("loginScreen"));
    } else {
        app->click(QStringLiteral("loginButton"));
        EXPECT_TRUE(app->waitForScreen(QStringLiteral("homeScreen")));
    }
    std::lock_guard lock(mutex);
    // The exact request text: the identity trimmed, the password " p w " untouched, and the
    // identity key before the password key.
    EXPECT_EQ(lastBody, R"({"identity":"bob@example.com","password":" p w "})");
}

// The cases work out as follows. A string message is shown as is. A success field holding the
// string "true", a null message and an empty body all give "Login failed.". A message that is not
// a string is shown as its JSON text: 7.0 stays 7.0, while 1.50 inside an array becomes 1.5. A
// body that is not an object gives "Unexpected response.". Success with a string user fails with
// the retry text, while a null or absent user opens the shell.
INSTANTIATE_TEST_SUITE_P(
    Answers, AnswerTest,
    ::testing::Values(
        AnswerCase{R"({"success":false,"message":"Wrong password."})", "Wrong password."},
        AnswerCase{R"({"success":"true"})", "Login failed."},
        AnswerCase{R"({"success":false,"message":null})", "Login failed."},
        AnswerCase{R"({"success":false,"message":42})", "42"},
        // A number keeps the form it was written in.
        AnswerCase{R"({"success":false,"message":7.0})", "7.0"},
        AnswerCase{R"({"success":false,"message":["no",1.50]})", R"(["no",1.5])"},
        AnswerCase{"", "Login failed."}, AnswerCase{"[1, 2]", "Unexpected response."},
        AnswerCase{R"({"success":true,"user":"ana"})", "Login failed. Please try again."},
        AnswerCase{R"({"success":true,"user":null})", nullptr},
        AnswerCase{R"({"success":true})", nullptr}));

// The user object is kept as the server wrote it: a user name of 2021.0 is
// stored and shown as 2021.0, not 2021.
TEST_F(AccountTest, TheUserIsKeptAsTheServerWroteIt)
{
    LocalHttpServer accounts;
    // Every sign-in succeeds with a numeric user name written as 2021.0, to check that the number
    // is never re-formatted.
    accounts.server().Post(".*", [](const httplib::Request &, httplib::Response &res) {
        res.set_content(R"({"success":true,"user":{"username":2021.0,"id":7}})",
                        "application/json");
    });
    accounts.start();
    Endpoints endpoints = Endpoints::forDevserver(world().origin);
    endpoints.accountApiBase = accounts.origin() + QStringLiteral("/account");
    AppContext::current().setEndpoints(endpoints);

    {
        auto app = startAtLogin();
        signIn(*app, QStringLiteral("someone"), QStringLiteral("pw"));
        ASSERT_TRUE(app->waitForScreen(QStringLiteral("homeScreen")));
        // Shown as written, and the initial is its first character, "2".
        EXPECT_EQ(shownName(*app), QStringLiteral("2021.0"));
        EXPECT_EQ(text(app->need(QStringLiteral("avatarInitial"))), QStringLiteral("2"));
    }
    // The stored JSON lists id before username, unlike the server's answer, yet 2021.0 keeps its
    // written form.
    EXPECT_EQ(world().prefs->stringValue("auth_user"),
              std::optional<QString>(QStringLiteral(R"({"id":7,"username":2021.0})")));
    // The restarted app reads the stored user back and shows the same text.
    AppRun restarted;
    ASSERT_TRUE(restarted.waitForScreen(QStringLiteral("homeScreen")));
    EXPECT_EQ(shownName(restarted), QStringLiteral("2021.0"));
}

TEST_F(AccountTest, LayoutFollowsTheWidth)
{
    // At 901 px wide, the layout shows the welcome pane and no logo on the card.
    auto app = startAtLogin(QSize(901, 760));
    ASSERT_EQ(app->window()->width(), 901);
    EXPECT_NE(app->find(QStringLiteral("welcomePane")), nullptr);
    EXPECT_EQ(app->find(QStringLiteral("cardLogo")), nullptr);

    // One pixel less switches to the narrow layout: no pane, a 56-high card logo and a card at
    // most 440 wide. So 900 is the widest narrow width.
    app->resize(900, 760);
    EXPECT_EQ(app->find(QStringLiteral("welcomePane")), nullptr);
    QQuickItem *logo = app->need(QStringLiteral("cardLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->height(), 56);
    EXPECT_LE(app->need(QStringLiteral("authCard"))->width(), 440);

    app->resize(800, 760);
    saveShot(app->window(), QStringLiteral("sign_in_800"));
    app->resize(1280, 800);
    // Back at 1280, the sign-in card still stays within 440.
    EXPECT_LE(app->need(QStringLiteral("authCard"))->width(), 440);
    app->click(QStringLiteral("createAccountButton"));
    ASSERT_TRUE(app->waitForScreen(QStringLiteral("registerScreen")));
    // The register card is exactly 520 wide, more than the sign-in card's limit.
    EXPECT_EQ(app->need(QStringLiteral("authCard"))->width(), 520);
    app->resize(900, 760);
    EXPECT_NE(app->find(QStringLiteral("cardLogo")), nullptr);
    saveShot(app->window(), QStringLiteral("sign_up_900"));
    app->resize(640, 480); // the smallest window: the form scrolls
    saveShot(app->window(), QStringLiteral("sign_up_640x480"));
}
