// The app driven with the keyboard alone, as a user without a mouse drives it:
// the frame built as the program builds it, every key sent to the window, and
// never a focus given by the test. Which control holds the focus is checked
// after every key: something always does, it shows its focus ring, and it is
// in sight.
#include "ui/app_harness.h"
#include "ui/shell/remembered_session_fixture.h"
#include "ui/ui_world.h"

#include "screens/detail/detail_screen.h"
#include "screens/downloads/download_screen.h"
#include "screens/playback/player_screen.h"
#include "services/auth_storage.h"
#include "services/download_service.h"
#include "services/history_db.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

QQuickItem *focused(const AppRun &app)
{
    return app.window() ? app.window()->activeFocusItem() : nullptr;
}

/// What a screen reader says of the focused control (its objectName when it
/// has no name).
QString focusedName(const AppRun &app)
{
    QQuickItem *item = focused(app);
    if (!item)
        return QStringLiteral("(nothing)");
    const QString name = accessibleName(item);
    return name.isEmpty() ? item->objectName() : name;
}

bool within(const QQuickItem *item, const QString &objectName)
{
    for (const QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (p->objectName() == objectName)
            return true;
    }
    return false;
}

/// The row of cards on the home page that holds `item`, if any.
QQuickItem *rowOf(const QQuickItem *item)
{
    for (QQuickItem *p = item ? item->parentItem() : nullptr; p; p = p->parentItem()) {
        if (p->objectName() == QStringLiteral("sectionCards"))
            return p;
    }
    return nullptr;
}

/// A card of a row on the home page.
bool isRowCard(const QQuickItem *item)
{
    return item && item->inherits("QQuickAbstractButton") && rowOf(item) &&
           !within(item, "heroPages");
}

/// A card of a row of several titles (earlier tests may have left a short
/// "Continue Watching" row first).
bool isCardOfALongRow(const QQuickItem *item)
{
    return isRowCard(item) && rowOf(item)->property("count").toInt() >= 5;
}

/// Where the focus is, for failure messages.
std::string where(const AppRun &app)
{
    QQuickItem *item = focused(app);
    return (focusedName(app) + QStringLiteral(" (") +
            (item ? QString::fromLatin1(item->metaObject()->className()) : QString()) +
            QStringLiteral(") on ") + app.currentScreenName())
        .toStdString();
}

/// Checks what the user sees of the focus: a control holds it (not the window
/// nor a screen's background, except for the player, whose page takes the
/// keys), shows its ring, and lies inside the window and every clipping view
/// around it.
void expectFocusShown(const AppRun &app)
{
    QQuickItem *item = focused(app);
    ASSERT_NE(item, nullptr) << "nothing holds the focus on "
                             << app.currentScreenName().toStdString();
    ASSERT_NE(item, app.window()->contentItem()) << where(app);
    if (item == app.currentScreen()) {
        EXPECT_EQ(app.currentScreenName(), QStringLiteral("playerScreen")) << where(app);
        return;
    }
    // Controls draw a ring on visual focus (a text field its accent line
    // whenever it has the focus), and it is in sight, once a screen's
    // transition has ended and a carousel has slid to the page holding it.
    const bool ringable = item->metaObject()->indexOfProperty("visualFocus") >= 0;
    const QPointer<QQuickItem> alive(item);
    const auto ring = [&] {
        return alive && (!ringable || item->property("visualFocus").toBool());
    };
    QRectF shown;
    const auto inSight = [&] {
        if (!alive)
            return false;
        shown = item->mapRectToScene(item->boundingRect());
        QRectF sight(QPointF(0, 0), QSizeF(app.window()->size()));
        for (const QQuickItem *p = item->parentItem(); p; p = p->parentItem()) {
            if (p->clip())
                sight = sight.intersected(p->mapRectToScene(p->boundingRect()));
        }
        return sight.adjusted(-1, -1, 1, 1).contains(shown);
    };
    // Waited for, then each told apart when it does not come.
    (void)QTest::qWaitFor([&] { return ring() && inSight(); }, 2000);
    EXPECT_TRUE(ring()) << "no ring on " << where(app);
    EXPECT_TRUE(inSight()) << where(app) << " is out of sight: " << shown.x() << "," << shown.y()
                           << " " << shown.width() << "x" << shown.height();
}

/// Types `text` key by key into whatever has the focus.
void typeKeys(const AppRun &app, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(app.window(), char(c.unicode()));
}

/// Waits until the focus is on `objectName` (a control of the current screen).
bool focusLandsOn(const AppRun &app, const QString &objectName)
{
    const bool landed = QTest::qWaitFor(
        [&] { return focused(app) && focused(app)->objectName() == objectName; }, 5000);
    EXPECT_TRUE(landed) << "waiting for the focus on " << objectName.toStdString() << ", it is on "
                        << where(app);
    return landed;
}

/// Presses Tab (Shift+Tab with `back`) until `reached` holds for the focused
/// control, at most `limit` times, checking the focus after every press.
bool tabUntil(const AppRun &app, const std::function<bool(QQuickItem *)> &reached,
              bool back = false, int limit = 80)
{
    for (int i = 0; i < limit; ++i) {
        app.pressKey(Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        expectFocusShown(app);
        if (reached(focused(app)))
            return true;
    }
    ADD_FAILURE() << "not reached after " << limit << " presses, the focus is on " << where(app);
    return false;
}

class KeyboardSessionTest : public RememberedSessionTest
{
protected:
    /// Starts with the remembered session and waits for the home page's rows.
    bool start(AppRun &app)
    {
        if (!app.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        return QTest::qWaitFor([&] { return app.find(QStringLiteral("sectionCards")); }, 15000);
    }
};

TEST_F(KeyboardSessionTest, AWholeSessionWithTheKeyboardAlone)
{
    AppRun app;
    ASSERT_TRUE(start(app));
    // A remembered start: the selected tab holds the focus.
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("navTab0")));
    expectFocusShown(app);
    saveShot(app.window(), QStringLiteral("keys-01-start"));

    // Tab to a row, then along it with the arrows.
    ASSERT_TRUE(tabUntil(app, isCardOfALongRow));
    QStringList seen{focusedName(app)};
    for (int i = 0; i < 3; ++i) {
        app.pressKey(Qt::Key_Right);
        ASSERT_TRUE(isRowCard(focused(app))) << where(app);
        expectFocusShown(app);
        ASSERT_NE(focusedName(app), seen.last()) << "Right did not move along the row";
        seen << focusedName(app);
    }
    app.pressKey(Qt::Key_Left);
    EXPECT_EQ(focusedName(app), seen.at(seen.size() - 2));
    expectFocusShown(app);
    QPointer<QQuickItem> card = focused(app);
    const QString chosen = focusedName(app);
    saveShot(app.window(), QStringLiteral("keys-02-card"));

    // Enter on the card: the title's page, Play (or Resume) holds the focus.
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_EQ(app.currentScreen()->property("title").toString(), chosen);
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("detailPlay")));
    expectFocusShown(app);
    saveShot(app.window(), QStringLiteral("keys-03-detail"));

    // Enter on Play (the keypad's): the player, whose page takes the keys.
    app.pressKey(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("playerScreen")));
    auto *player = app.currentScreen()->findChild<PlayerScreen *>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused(app) == app.currentScreen(); }, 5000))
        << where(app);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->playing(); }, 20000));

    // Space pauses.
    app.pressKey(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player->playing(); }, 5000));
    EXPECT_EQ(focused(app), app.currentScreen()) << where(app);

    // Esc out of the player: Play again; Esc out of the page: the card.
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("detailPlay")));
    expectFocusShown(app);
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card && focused(app) == card; }, 5000))
        << "back on the home page the focus is on " << where(app) << ", not on "
        << chosen.toStdString();
    expectFocusShown(app);
    saveShot(app.window(), QStringLiteral("keys-04-back-on-card"));

    // Ctrl+F: the search field; type; Tab to a result; Enter opens it.
    app.pressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("searchField")));
    typeKeys(app, QStringLiteral("the"));
    EXPECT_EQ(app.need(QStringLiteral("searchField"))->property("text").toString(),
              QStringLiteral("the"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("resultName")); }, 5000));
    ASSERT_TRUE(tabUntil(
        app, [](QQuickItem *item) { return within(item, "searchResults"); }, false, 20));
    QPointer<QQuickItem> result = focused(app);
    const QString resultName = focusedName(app);
    saveShot(app.window(), QStringLiteral("keys-05-result"));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_EQ(app.currentScreen()->property("title").toString(), resultName);
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("detailPlay")));

    // Esc: back on the result, the query kept; Esc again: back on the card.
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return result && focused(app) == result; }, 5000))
        << where(app);
    expectFocusShown(app);
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return card && focused(app) == card; }, 5000)) << where(app);

    // The downloads screen and back: up to its button, Enter, Esc.
    ASSERT_TRUE(tabUntil(
        app, [](QQuickItem *item) { return item && item->objectName() == "downloadsButton"; },
        true));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("downloadSearchField")));
    saveShot(app.window(), QStringLiteral("keys-06-downloads"));
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("downloadsButton")));
    expectFocusShown(app);
}

/// From the home page, with the keyboard: Ctrl+F, the title's name, Tab to
/// its result, Enter. Ends on the title's page with Play focused.
bool openTitleByKeys(const AppRun &app, const QString &name)
{
    app.pressKey(Qt::Key_F, Qt::ControlModifier);
    if (!app.waitForScreen(QStringLiteral("searchScreen")) ||
        !focusLandsOn(app, QStringLiteral("searchField")))
        return false;
    typeKeys(app, name);
    if (!QTest::qWaitFor([&] { return app.find(QStringLiteral("resultName")); }, 5000))
        return false;
    if (!tabUntil(
            app, [&](QQuickItem *item) { return accessibleName(item) == name; }, false, 20))
        return false;
    app.pressKey(Qt::Key_Return);
    return app.waitForScreen(QStringLiteral("detailScreen")) &&
           focusLandsOn(app, QStringLiteral("detailPlay"));
}

TEST_F(KeyboardSessionTest, EnterActsOnEveryKindOfControl)
{
    struct Key
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                        {"the keypad's Enter", Qt::Key_Enter, Qt::KeypadModifier}};
    bool favouriteBefore = false;
    const auto isNamed = [](const char *objectName) {
        return [objectName](QQuickItem *item) { return item && item->objectName() == objectName; };
    };
    const struct
    {
        const char *control;
        /// Reaches the control from where the app starts, by keys.
        std::function<bool(AppRun &)> reach;
        /// Whether the control acted.
        std::function<bool(AppRun &)> acted;
    } cases[] = {
        {"a tab of the navigation bar",
         [&](AppRun &app) { return tabUntil(app, isNamed("navTab6")); },
         [](AppRun &app) { return app.find(QStringLiteral("updatesPage")) != nullptr; }},
        {"a row of a list",
         [&](AppRun &app) {
             if (!tabUntil(app, isNamed("navTab6")))
                 return false;
             app.pressKey(Qt::Key_Space);
             return QTest::qWaitFor([&] { return app.find(QStringLiteral("updatesRow")); },
                                    10000) &&
                    tabUntil(app, isNamed("updatesRow"));
         },
         [](AppRun &app) { return app.currentScreenName() == QStringLiteral("detailScreen"); }},
        {"a menu item",
         [&](AppRun &app) {
             if (!tabUntil(app, isNamed("avatarButton")))
                 return false;
             app.pressKey(Qt::Key_Space);
             for (int i = 0; i < 3 && !isNamed("logoutItem")(focused(app)); ++i)
                 app.pressKey(Qt::Key_Down);
             expectFocusShown(app);
             return isNamed("logoutItem")(focused(app));
         },
         [](AppRun &app) { return app.currentScreenName() == QStringLiteral("loginScreen"); }},
        // Toggled once by each key: marked, then unmarked again.
        {"a button",
         [&](AppRun &app) {
             if (!openTitleByKeys(app, QStringLiteral("Arrival")) ||
                 !tabUntil(app, isNamed("detailFavourite")))
                 return false;
             auto *detail = app.currentScreen()->findChild<DetailScreen *>();
             favouriteBefore = detail && detail->isFavorite();
             return detail != nullptr;
         },
         [&](AppRun &app) {
             auto *detail = app.currentScreen()->findChild<DetailScreen *>();
             return detail && detail->isFavorite() != favouriteBefore;
         }},
        {"a genre chip",
         [&](AppRun &app) {
             return openTitleByKeys(app, QStringLiteral("Arrival")) &&
                    tabUntil(app, isNamed("genreChip"), true);
         },
         [](AppRun &app) { return app.currentScreenName() == QStringLiteral("categoryScreen"); }},
        {"an episode",
         [&](AppRun &app) {
             return openTitleByKeys(app, QStringLiteral("Stranger Things")) &&
                    QTest::qWaitFor([&] { return app.find(QStringLiteral("episodeTile")); },
                                    10000) &&
                    tabUntil(app, isNamed("episodeTile"));
         },
         [](AppRun &app) { return app.currentScreenName() == QStringLiteral("playerScreen"); }},
    };
    for (const auto &c : cases) {
        for (const Key &key : keys) {
            SCOPED_TRACE(std::string(c.control) + ", " + key.name);
            // Each run starts with the remembered session (the menu's case logs out).
            AuthStorage::writeSession(true, {{"username", "ana"}});
            AppRun app;
            ASSERT_TRUE(start(app));
            ASSERT_TRUE(focusLandsOn(app, QStringLiteral("navTab0")));
            ASSERT_TRUE(c.reach(app)) << where(app);
            app.pressKey(key.key, key.modifiers);
            EXPECT_TRUE(QTest::qWaitFor([&] { return c.acted(app); }, 5000)) << where(app);
        }
    }
}

TEST_F(KeyboardSessionTest, EnterInATextFieldKeepsItsOwnMeaning)
{
    AppRun app;
    ASSERT_TRUE(start(app));
    app.pressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    ASSERT_TRUE(focusLandsOn(app, QStringLiteral("searchField")));
    typeKeys(app, QStringLiteral("Arrival"));
    // Enter confirms the search: it leads the recent searches; no result opens.
    app.pressKey(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("recentChip")); }, 5000));
    EXPECT_EQ(app.currentScreenName(), QStringLiteral("searchScreen"));
    EXPECT_EQ(focused(app), app.find(QStringLiteral("searchField")));
    waitTask(HistoryDb::instance().clearRecentSearches());
}

TEST_F(KeyboardSessionTest, TabAndShiftTabVisitTheControlsInOrder)
{
    const struct
    {
        const char *page;
        /// Opens the page by keys from the remembered start; its first
        /// control has the focus.
        std::function<bool(AppRun &)> open;
        /// The controls Tab visits from the first control, as a screen
        /// reader names them.
        QStringList order;
        /// Whether `order` is the whole round, back to the first control.
        bool wholeRound;
    } cases[] = {
        {"the home shell",
         [](AppRun &app) { return focusLandsOn(app, QStringLiteral("navTab0")); },
         {"Home", "Movies", "TV Shows", "Random", "Genres", "Favorites", "Updates", "Downloads",
          "Search", "ana", "Stranger Things", "Play", "Details", "Mirzapur"},
         false},
        {"a title's page",
         [](AppRun &app) { return openTitleByKeys(app, QStringLiteral("Arrival")); },
         {// the hero's buttons and actions
          "Play", "Trailer", "Download", "Favourite", "Report", "More",
          // the cast
          "Lena Weber", "Priya Novak", "Mateo Rossi", "Ines Park", "Zara Varga", "Felix Varga",
          "Lena Tanaka", "Lena Duarte", "Oskar Lindqvist", "Amara Iyer",
          // the related titles
          "Blade Runner 2049", "Interstellar", "Dune", "A Quiet Place", "Hereditary", "Jai Bhim",
          "Eyes Wide Shut", "The Godfather", "The Shawshank Redemption", "The Dark Knight",
          "The Lord of the Rings: The Fellowship of the Ring", "Inception",
          // round to the top bar and the genre chips, and Play again
          "Back", "Search", "Drama", "Mystery", "Sci-Fi", "Play"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        AppRun app;
        ASSERT_TRUE(start(app));
        ASSERT_TRUE(c.open(app));
        expectFocusShown(app);
        QStringList forward{focusedName(app)};
        for (qsizetype i = 1; i < c.order.size(); ++i) {
            app.pressKey(Qt::Key_Tab);
            expectFocusShown(app);
            forward << focusedName(app);
        }
        EXPECT_EQ(forward, c.order);
        QStringList backward{focusedName(app)};
        for (qsizetype i = 1; i < c.order.size(); ++i) {
            app.pressKey(Qt::Key_Tab, Qt::ShiftModifier);
            expectFocusShown(app);
            backward << focusedName(app);
        }
        QStringList reversed = c.order;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(backward, reversed);
        if (!c.wholeRound) {
            // Before the first control comes the page's last one, and back.
            app.pressKey(Qt::Key_Tab, Qt::ShiftModifier);
            expectFocusShown(app);
            EXPECT_FALSE(c.order.contains(focusedName(app))) << where(app);
            app.pressKey(Qt::Key_Tab);
            EXPECT_EQ(focusedName(app), c.order.first());
        }
    }
}

} // namespace
