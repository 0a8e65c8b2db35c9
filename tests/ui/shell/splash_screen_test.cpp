// Start-up through the splash: the version gate and the start decision.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "screens/shell/splash_screen.h"
#include "services/auth_storage.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

class StartTest : public ::testing::Test
{
protected:
    void SetUp() override { resetWorld(); }
};

QString labelText(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

// The part of the splash that fades in: everything but the spinner, the logo first.
QQuickItem *fadingPart(const AppRun &app)
{
    QQuickItem *logo = app.find(QStringLiteral("splashLogo"));
    return logo ? logo->parentItem() : nullptr;
}

// Runs the app until the splash's wait for the version answer has run out: that wait
// starts at the splash's first frame, which this sees no earlier than it came, and a
// timer of that length may fire up to 5 % late. Every timer due by then has fired
// when this returns, so a wait that was not called off has had its effect.
void waitPastTheVersionWait(const AppRun &app)
{
    // On the window, or already on the stack that loads while it shows.
    QQuickItem *splash = app.find(QStringLiteral("splashScreen"));
    ASSERT_NE(splash, nullptr);
    QObject *controller = splash->findChild<QObject *>(QStringLiteral("splashController"));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return controller->property("firstFrameDrawn").toBool(); }, 10000));
    QElapsedTimer sinceFirstFrame;
    sinceFirstFrame.start();
    const qint64 waitEnds = SplashScreen::kVersionWaitMs + SplashScreen::kVersionWaitMs / 20 + 1;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sinceFirstFrame.elapsed() > waitEnds; },
                                int(waitEnds) + 10000));
    QCoreApplication::processEvents();
}

} // namespace

TEST_F(StartTest, WithoutARememberedSessionTheSignInScreenOpens)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    EXPECT_EQ(app.depth(), 1) << "the splash cannot be returned to";
    // Moving on starts a catalogue sync, so the catalogue host was asked.
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return world().server->requestCount("/catalogue/data.json") > 0; }, 5000));
}

TEST_F(StartTest, TheSplashFadesInTheLogoAndTheWelcome)
{
    // A slow version answer keeps the splash up for its wait of about 2 s.
    world().server->setFault("/account/ombrine/api/version.php", devserver::Fault::slow(4000));
    AppRun app;
    // The stack, loaded while the splash shows, has taken it over as its first screen.
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("splashScreen")));
    QQuickItem *logo = app.need(QStringLiteral("splashLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->width(), 190);
    // The 900 ms fade-in ends at full opacity.
    QQuickItem *fading = fadingPart(app);
    ASSERT_NE(fading, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fading->opacity() == 1.0; }, 5000))
        << "opacity " << fading->opacity();
    EXPECT_EQ(app.currentScreenName(), QStringLiteral("splashScreen"));
    QQuickItem *welcome = app.need(QStringLiteral("welcomeText"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(fading->isAncestorOf(welcome)) << "the welcome is not in the part that fades in";
    QStringList texts;
    for (QQuickItem *label : welcome->childItems())
        texts << labelText(label);
    EXPECT_EQ(texts, QStringList({"Welcome to Kivelo", "Your private cinema, ready anytime."}));
    EXPECT_NE(app.find(QStringLiteral("splashProgress")), nullptr);
    saveShot(app.window(), QStringLiteral("splash"));
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
}

TEST_F(StartTest, TheSplashGoesOnceReplaced)
{
    // A slow version answer keeps the splash up for its wait of about 2 s.
    world().server->setFault("/account/ombrine/api/version.php", devserver::Fault::slow(4000));
    AppRun app;
    QPointer<QQuickItem> splash = app.find(QStringLiteral("splashScreen"));
    ASSERT_NE(splash, nullptr);
    QPointer<QObject> controller = splash->findChild<QObject *>(QStringLiteral("splashController"));
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // Nothing of it stays behind: no hidden screen, no controller with its timer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return splash.isNull() && controller.isNull(); }, 5000));
}

TEST_F(StartTest, ARememberedSessionOpensTheHomeShell)
{
    AuthStorage::writeSession(true, {{"username", "ana"}});
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    EXPECT_EQ(app.depth(), 1);
}

struct VersionCase
{
    const char *serverVersion;
    const char *appVersion;
    const char *appBuild;
    bool updateRequired;
};

class VersionGateTest : public StartTest, public ::testing::WithParamInterface<VersionCase>
{
};

TEST_P(VersionGateTest, OnlyAnEqualOrMissingVersionLetsTheUserIn)
{
    const VersionCase c = GetParam();
    world().server->setVersionAnswer(c.serverVersion);
    AppVersionInfo::set(std::make_unique<FixedVersion>(c.appVersion, c.appBuild));
    AppRun app;
    if (!c.updateRequired) {
        EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
        return;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("updateView")); }, 10000));
    // Past the end of the wait for the answer: the splash stays on the update view.
    waitPastTheVersionWait(app);
    EXPECT_EQ(app.currentScreenName(), QStringLiteral("splashScreen"));
    EXPECT_EQ(app.depth(), 1);
    EXPECT_EQ(app.find(QStringLiteral("splashProgress")), nullptr);
    EXPECT_EQ(labelText(app.need(QStringLiteral("latestVersionLabel"))),
              QStringLiteral("Latest version: ") + QString::fromUtf8(c.serverVersion).trimmed());
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionGateTest,
                         ::testing::Values(VersionCase{"1.4.0+12", "1.4.0", "12", false},
                                           VersionCase{" 1.4.0+12 \n", "1.4.0", "12", false},
                                           VersionCase{"", "1.4.0", "12", false},
                                           VersionCase{"1.4.0", "1.4.0", "12", true},
                                           VersionCase{"1.5.0+1", "1.6.0", "1", true},
                                           VersionCase{"1.4.0+12", "1.4.0", "", true}));

TEST_F(StartTest, TheUpdateViewOpensTheSupportSiteAndAMailToTheAdmin)
{
    world().server->setVersionAnswer("9.9.9+1");
    AppRun app;
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("updateView")); }, 10000));
    QQuickItem *fading = fadingPart(app);
    saveShotWhen(app.window(), QStringLiteral("update_required"),
                 [&] { return fading && fading->opacity() == 1.0; });
    app.resize(640, 480);
    saveShot(app.window(), QStringLiteral("update_required_640x480"));
    app.click(QStringLiteral("visitWebsiteButton"));
    app.click(QStringLiteral("contactAdminButton"));
    ASSERT_EQ(world().opener->opened.size(), 2);
    EXPECT_EQ(world().opener->opened.at(0), QUrl(world().origin + QStringLiteral("/support/")));
    EXPECT_EQ(world().opener->opened.at(1),
              QUrl(QStringLiteral("mailto:support@kivelo.localhost")));
    // Neither button closes the view.
    EXPECT_NE(app.find(QStringLiteral("updateView")), nullptr);
}

TEST_F(StartTest, AVersionCheckThatFailsLetsTheUserIn)
{
    world().server->setFault("/account/ombrine/api/version.php", devserver::Fault::serverError());
    AppRun app;
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
}

TEST_F(StartTest, AVersionAnswerTooLateHasNoEffect)
{
    // The splash waits about two seconds for the answer, then moves on.
    world().server->setVersionAnswer("9.9.9+1");
    const QString versionPath = QStringLiteral("/account/ombrine/api/version.php");
    world().server->setFault(versionPath.toStdString(), devserver::Fault::slow(3500));
    const int asked = world().server->requestCount(versionPath.toStdString());
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // The late answer reaches the app, and changes nothing.
    ASSERT_GT(world().server->requestCount(versionPath.toStdString()), asked);
    ASSERT_NE(appNetworkManager(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !appAwaitsAnswer(versionPath); }, 10000));
    QCoreApplication::processEvents(); // what the answer may have queued
    EXPECT_EQ(app.currentScreenName(), QStringLiteral("loginScreen"));
    EXPECT_EQ(app.depth(), 1);
}
