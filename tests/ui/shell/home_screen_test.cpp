// The home shell: tabs, pages kept alive, the icon buttons and the user's name.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "screens/browse/media_hub_screen.h"
#include "screens/downloads/download_screen.h"
#include "screens/shell/home_screen.h"
#include "services/auth_storage.h"
#include "services/download_service.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// One parameter row: a stored user as JSON text, then the display name expected from it and the
// initial expected from that name.
struct NameCase
{
    const char *storedUser; // nullptr: no stored user
    const char *name;
    const char *initial;
};

// Empty fixture that only lets TEST_P take NameCase rows as parameters.
class DisplayNameTest : public ::testing::TestWithParam<NameCase>
{
};

} // namespace

TEST_P(DisplayNameTest, NameAndInitialFollowTheStoredUser)
{
    const NameCase c = GetParam();
    // Left empty when storedUser is nullptr, so displayNameOf is also tried with no user at all.
    std::optional<nlohmann::json> user;
    if (c.storedUser)
        user = nlohmann::json::parse(c.storedUser);
    const QString name = HomeScreen::displayNameOf(user);
    EXPECT_EQ(name, QString::fromUtf8(c.name));
    EXPECT_EQ(HomeScreen::initialOf(name), QString::fromUtf8(c.initial));
}

// Traced cases: a string username wins over email, and a null username falls through to email. An
// empty-string username is kept as "", and its initial is "U". With no user or no usable key, the
// name is "User". Non-string values come back as their JSON text (12, 2021.0, true). The initial
// is the first character upper-cased ("true" gives "T", "élodie" gives "É"), and an emoji is taken
// whole.
INSTANTIATE_TEST_SUITE_P(
    Users, DisplayNameTest,
    ::testing::Values(NameCase{R"({"username":"ana"})", "ana", "A"},
                      NameCase{R"({"email":"zoe@example.com"})", "zoe@example.com", "Z"},
                      NameCase{R"({"username":null,"email":"bo@x.org"})", "bo@x.org", "B"},
                      NameCase{R"({"username":"","email":"bo@x.org"})", "", "U"},
                      NameCase{nullptr, "User", "U"}, NameCase{R"({"id":7})", "User", "U"},
                      NameCase{R"({"username":12})", "12", "1"},
                      NameCase{R"({"username":2021.0})", "2021.0", "2"},
                      NameCase{R"({"username":true})", "true", "T"},
                      NameCase{R"({"username":"élodie"})", "élodie", "É"},
                      NameCase{R"({"username":"😀 smile"})", "😀 smile", "😀"}));

namespace {

class HomeShellTest : public ::testing::Test
{
protected:
    // Each test gets a fresh world whose remembered user is "ana".
    void SetUp() override
    {
        resetWorld();
        AuthStorage::writeSession(true, {{"username", "ana"}});
    }

    static QString text(QQuickItem *item)
    {
        // A missing item yields an empty string, so a failed lookup fails the comparison instead
        // of dereferencing null.
        return item ? item->property("text").toString() : QString();
    }
};

} // namespace

TEST_F(HomeShellTest, SevenTabsAllMadeAtOnceAndKeptAlive)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    QQuickItem *pages = app.need(QStringLiteral("homePages"));
    ASSERT_NE(pages, nullptr);
    // All seven pages exist as children from the start, even those whose tab was never selected.
    ASSERT_EQ(pages->childItems().size(), 7);

    const QStringList labels{"Home",   "Movies",    "TV Shows", "Random",
                             "Genres", "Favorites", "Updates"};
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(text(app.need(QStringLiteral("navTab%1").arg(i))), labels.at(i));

    // The home page asked for the catalogue when the shell was first shown,
    // and reported it to the shell.
    auto sectionsOf = [&](int page) {
        // findVisibleItem is used, so only the page currently shown yields its sections view.
        return findVisibleItem(pages->childItems().at(page), QStringLiteral("hubSections"));
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionsOf(0) != nullptr; }, 10000));
    auto *controller = app.currentScreen()->findChild<HomeScreen *>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->latestCatalogueCount() > 0; }, 5000));
    auto *home = pages->childItems().at(0)->findChild<MediaHubScreen *>();
    ASSERT_NE(home, nullptr);
    // Row model 1 must already hold titles once the catalogue has loaded.
    EXPECT_GT(home->rowModels().at(1)->rowCount(), 0) << "no titles in the first row";

    // Scroll the home page, visit another tab, come back: the place is kept.
    QQuickItem *sections = sectionsOf(0);
    // Scroll offset 300 is set on the live view; seeing the same item and the same offset after
    // switching tabs shows the page was hidden, not rebuilt.
    sections->setProperty("contentY", 300);
    app.click(QStringLiteral("navTab3"));
    EXPECT_EQ(controller->selectedTab(), 3);
    EXPECT_EQ(sectionsOf(0), nullptr) << "only the selected page is visible";
    app.click(QStringLiteral("navTab0"));
    ASSERT_EQ(sectionsOf(0), sections);
    EXPECT_EQ(sections->property("contentY").toReal(), 300);

    // The movies page asks for its titles when its tab is first selected.
    auto *movies = pages->childItems().at(1)->findChild<MediaHubScreen *>();
    ASSERT_NE(movies, nullptr);
    // The movies page exists but has no sections until its tab is first selected.
    EXPECT_FALSE(movies->hasSections());
    app.click(QStringLiteral("navTab1"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return sectionsOf(1) != nullptr; }, 10000));
}

TEST_F(HomeShellTest, SearchAndDownloadsOpenOnTopOfTheShell)
{
    // The downloads screen reads its list from a service of this test's own.
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    DownloadServiceOptions options;
    options.supportFolder = folders.filePath(QStringLiteral("support"));
    options.downloadsFolder = folders.filePath(QStringLiteral("Downloads"));
    DownloadService downloads(options);
    // Set before AppRun is created, so the downloads screen opened later reads this service. The
    // guard clears it on every exit, including an early ASSERT return, before the stack-local
    // service is destroyed.
    DownloadScreen::setDefaultService(&downloads);
    const auto restore = qScopeGuard([] { DownloadScreen::setDefaultService(nullptr); });

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    // Each button pushes one screen (depth 2), and Alt+Left pops it back to depth 1 before the
    // next button is tried.
    for (const auto &[button, screen] : {std::pair{"searchButton", "searchScreen"},
                                         std::pair{"downloadsButton", "downloadScreen"}}) {
        app.click(QString::fromLatin1(button));
        ASSERT_TRUE(app.waitForScreen(QString::fromLatin1(screen)));
        EXPECT_EQ(app.depth(), 2);
        if (QLatin1String(button) == QLatin1String("downloadsButton")) {
            EXPECT_EQ(text(app.need(QStringLiteral("downloadsTitle"))),
                      QStringLiteral("Downloads"));
        }
        app.pressKey(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
        EXPECT_EQ(app.depth(), 1);
    }
}
