// Going back and searching from the keyboard and the mouse's back button, on
// the real screens pushed on the frame.
#include "ui/app_harness.h"
#include "ui/shell/remembered_session_fixture.h"
#include "ui/ui_world.h"

#include "screens/downloads/download_screen.h"
#include "services/auth_storage.h"
#include "services/download_service.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

class KeyboardBackTest : public RememberedSessionTest
{
};

TEST_F(KeyboardBackTest, EveryWayBackLeavesAPushedScreen)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    const struct
    {
        const char *way;
        std::function<void()> back;
    } ways[] = {
        {"Esc", [&] { app.pressKey(Qt::Key_Escape); }},
        {"Alt+Left", [&] { app.pressKey(Qt::Key_Left, Qt::AltModifier); }},
        // The downloads screen opens with its search field focused, and a
        // field keeps Backspace: the user leaves the field first.
        {"Backspace",
         [&] {
             app.pressKey(Qt::Key_Tab);
             app.pressKey(Qt::Key_Backspace);
         }},
        {"the mouse's back button",
         [&] { QTest::mouseClick(app.window(), Qt::BackButton, {}, QPoint(200, 400)); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.way);
        app.click(QStringLiteral("downloadsButton"));
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
        way.back();
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
        EXPECT_EQ(app.depth(), 1);
        // On the first screen there is nothing to go back to.
        way.back();
        EXPECT_EQ(app.depth(), 1);
        EXPECT_EQ(app.currentScreenName(), QStringLiteral("homeScreen"));
    }
}

TEST_F(KeyboardBackTest, BackspaceInATextFieldEditsTheText)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.pressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    app.type(QStringLiteral("searchField"), QStringLiteral("dar"));
    app.pressKey(Qt::Key_Backspace);
    EXPECT_EQ(app.need(QStringLiteral("searchField"))->property("text").toString(),
              QStringLiteral("da"));
    EXPECT_EQ(app.currentScreenName(), QStringLiteral("searchScreen"));
    // Esc still goes back from the field.
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
}

TEST_F(KeyboardBackTest, CtrlFSearchesFromWhereASearchMakesSense)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.pressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    EXPECT_EQ(app.depth(), 2);
    // Again on the search screen, with the focus moved off the field: the
    // field takes it back, no second screen.
    QQuickItem *field = app.need(QStringLiteral("searchField"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 5000));
    app.pressKey(Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_FALSE(field->hasActiveFocus());
    app.pressKey(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.need(QStringLiteral("searchField"))->hasActiveFocus(); }, 5000));
    EXPECT_EQ(app.depth(), 2);
}

} // namespace
