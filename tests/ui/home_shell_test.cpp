// The home shell: tabs, pages kept alive, the icon buttons and the user's name.
#include "app_harness.h"
#include "ui_world.h"

#include "screens/catalogue_screen.h"
#include "screens/home_screen.h"
#include "services/auth_storage.h"

#include <QJsonDocument>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// One row of the display-name table: the stored user as JSON text, then the name and initial the
// home screen is expected to show for it.
struct NameCase
{
    const char *storedUser; // nullptr: no stored user
    const char *name;
    const char *initial;
};

// Carries no state of its own; it exists only so TEST_P can read each NameCase through GetParam().
class DisplayNameTest : public ::testing::TestWithParam<NameCase>
{
};

} // namespace

TEST_P(DisplayNameTest, NameAndInitialFollowTheStoredUser)
{
    const NameCase c = GetParam();
    std::optional<QJsonObject> user;
    // A null storedUser leaves the optional empty, which is the "no stored user" case; otherwise
    // the text is parsed and only its top-level object is kept.
    if (c.storedUser)
        user = QJsonDocument::fromJson(c.storedUser).object();
    const QString name = HomeScreen::displayNameOf(user);
    EXPECT_EQ(name, QString::fromUtf8(c.name));
    // The initial is computed from the name just returned, so each row checks the two functions
    // chained together, as the screen uses them.
    EXPECT_EQ(HomeScreen::initialOf(name), QString::fromUtf8(c.initial));
}

// Traced from the rows: a string username wins; a null username falls back to email; an empty
// username stays empty but still gets initial "U"; no user, or one without either field, becomes
// "User"; the number 12 shows as "12"; the initial of "élodie" is uppercased to "É"; and the emoji
// is kept whole as an initial rather than split.
INSTANTIATE_TEST_SUITE_P(
    Users, DisplayNameTest,
    ::testing::Values(NameCase{R"({"username":"ana"})", "ana", "A"},
                      NameCase{R"({"email":"zoe@example.com"})", "zoe@example.com", "Z"},
                      NameCase{R"({"username":null,"email":"bo@x.org"})", "bo@x.org", "B"},
                      NameCase{R"({"username":"","email":"bo@x.org"})", "", "U"},
                      NameCase{nullptr, "User", "U"}, NameCase{R"({"id":7})", "User", "U"},
                      NameCase{R"({"username":12})", "12", "1"},
                      NameCase{R"({"username":"élodie"})", "élodie", "É"},
                      NameCase{R"({"username":"😀 smile"})", "😀 smile", "😀"}));

namespace {

class HomeShellTest : public ::testing::Test
{
protected:
    // Each test starts from a reset world with a stored, signed-in session for "ana", and the
    // tests then expect the app to open on homeScreen.
    void SetUp() override
    {
        resetWorld();
        AuthStorage::writeSession(true, QJsonObject{{"username", "ana"}});
    }

    // A missing item gives an empty string, so a lookup that failed shows up as a failed
    // comparison rather than a crash.
    static QString text(QQuickItem *item)
    {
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
    // All seven pages must already exist as children before any tab other than the first has been
    // chosen.
    ASSERT_EQ(pages->childItems().size(), 7);

    const QStringList labels{"Home",   "Movies",    "TV Shows", "Random",
                             "Genres", "Favorites", "Updates"};
    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ(text(app.need(QStringLiteral("navTab%1").arg(i))), labels.at(i));

    // Every page asked for the catalogue when the shell was first shown.
    auto listOf = [&](int page) {
        // Searches only visible items, so a page that is not the selected tab yields nullptr; the
        // check after switching tabs relies on this.
        return findVisibleItem(pages->childItems().at(page), QStringLiteral("catalogueList"));
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return listOf(0) && listOf(0)->property("count").toInt() > 0; }, 10000));
    auto *controller = app.currentScreen()->findChild<HomeScreen *>();
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->latestCatalogueCount() > 0; }, 5000));
    // Every page, including the six never shown, must hold its own CatalogueScreen with rows
    // loaded, which proves the pages were built and fed at once.
    for (int i = 0; i < 7; ++i) {
        auto *page = pages->childItems().at(i)->findChild<CatalogueScreen *>();
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->movies()->rowCount() > 0; }, 5000))
            << "page " << i << " has not loaded";
    }

    // Scroll the first page, visit another tab, come back: the place is kept.
    QQuickItem *list = listOf(0);
    // Scrolling to 300 and then leaving and returning checks that the page is kept: the same list
    // object comes back, and its contentY is still 300.
    list->setProperty("contentY", 300);
    app.click(QStringLiteral("navTab3"));
    EXPECT_EQ(controller->selectedTab(), 3);
    EXPECT_EQ(listOf(0), nullptr) << "only the selected page is visible";
    app.click(QStringLiteral("navTab0"));
    ASSERT_EQ(listOf(0), list);
    EXPECT_EQ(list->property("contentY").toReal(), 300);
}

// Both icon buttons push a placeholder screen on top of the shell, raising the stack depth to 2
// with the matching title; Alt+Left pops it back to depth 1 before the next button is tried.
TEST_F(HomeShellTest, SearchAndDownloadsOpenOnTopOfTheShell)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    for (const auto &[button, title] :
         {std::pair{"searchButton", "Search"}, std::pair{"downloadsButton", "Downloads"}}) {
        app.click(QString::fromLatin1(button));
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("placeholderScreen")));
        EXPECT_EQ(app.depth(), 2);
        EXPECT_EQ(text(app.need(QStringLiteral("placeholderTitle"))), QString::fromLatin1(title));
        app.pressKey(Qt::Key_Left, Qt::AltModifier);
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
        EXPECT_EQ(app.depth(), 1);
    }
}
