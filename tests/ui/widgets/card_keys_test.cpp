// Arrow keys in rows and grids of cards: which card each key leads to, and
// the focus moving through a real row and grid, scrolling to show the card.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "services/auth_storage.h"
#include "widgets/card_keys.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Each case gives a starting card, a key, the card count and cards per row, and the card the key
// should reach, -1 meaning no move. Where columns equal count it is a single row, so Up and Down
// find nothing. In the grid of 10 cards in rows of 4, Down from 1 lands on 5, while Down from 7
// would reach 11, past the end, and is expected to stop at the last card, 9.
TEST(CardKeysTest, TheNeighbourEachKeyLeadsTo)
{
    const struct
    {
        const char *what;
        // from is -1 when nothing is focused.
        int from, key, count, columns, to;
    } cases[] = {
        {"a row: right", 0, Qt::Key_Right, 5, 5, 1},
        {"a row: left", 3, Qt::Key_Left, 5, 5, 2},
        {"a row: nothing left of the first", 0, Qt::Key_Left, 5, 5, -1},
        {"a row: nothing right of the last", 4, Qt::Key_Right, 5, 5, -1},
        {"a row: up and down go on to the page", 2, Qt::Key_Down, 5, 5, -1},
        {"a row: up", 2, Qt::Key_Up, 5, 5, -1},
        {"a grid: down a row", 1, Qt::Key_Down, 10, 4, 5},
        {"a grid: up a row", 6, Qt::Key_Up, 10, 4, 2},
        {"a grid: nothing above the first row", 2, Qt::Key_Up, 10, 4, -1},
        {"a grid: right stops at the row's end", 3, Qt::Key_Right, 10, 4, -1},
        {"a grid: left stops at the row's start", 4, Qt::Key_Left, 10, 4, -1},
        {"a grid: down onto a shorter last row", 7, Qt::Key_Down, 10, 4, 9},
        {"a grid: the last row has nothing below", 9, Qt::Key_Down, 10, 4, -1},
        {"a grid: right stops at the last card", 9, Qt::Key_Right, 10, 4, -1},
        {"not one of ours", 1, Qt::Key_Tab, 10, 4, -1},
        {"nothing focused", -1, Qt::Key_Right, 10, 4, -1},
    };
    for (const auto &c : cases) {
        // Labels any failure with the case's description, so a failing case can be told from the
        // others.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CardKeys::neighbour(c.from, c.key, c.count, c.columns), c.to);
    }
}

// The focused item's "name" property, or an empty string when nothing has focus; cards are told
// apart by it.
QString focusedName(AppRun &app)
{
    QQuickItem *item = app.window()->activeFocusItem();
    return item ? item->property("name").toString() : QString();
}

TEST(CardKeysScreenTest, ArrowsWalkARowAndEnterOpensTheCard)
{
    resetWorld();
    // A stored signed-in session before AppRun starts, so the wait for the home screen below can
    // succeed.
    AuthStorage::writeSession(true, {{"username", "ana"}});
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    // Tab on until a card of a row of several titles has the focus (earlier
    // tests may have left a short "Continue Watching" row first).
    const auto inRow = [&] {
        // True when the focused item's grandparent is a "sectionCards" item with at least three
        // cards, enough to step Right twice.
        QQuickItem *item = app.window()->activeFocusItem();
        return item && item->parentItem() && item->parentItem()->parentItem() &&
               item->parentItem()->parentItem()->objectName() == "sectionCards" &&
               item->parentItem()->parentItem()->property("count").toInt() >= 3;
    };
    // Rows may appear after the home screen does, so wait up to 15 s before tabbing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find(QStringLiteral("sectionCards")); }, 15000));
    // At most 60 Tabs, so a page where no card takes focus fails the assert rather than looping.
    for (int i = 0; i < 60 && !inRow(); ++i)
        app.pressKey(Qt::Key_Tab);
    ASSERT_TRUE(inRow()) << "no card of a row took the focus";
    QQuickItem *row = app.window()->activeFocusItem()->parentItem()->parentItem();
    QStringList seen{focusedName(app)};
    // Up to 12 Right presses; a press that leaves the same name focused is the row's end, and each
    // step must stay in the same kind of row.
    for (int i = 0; i < 12; ++i) {
        app.pressKey(Qt::Key_Right);
        if (focusedName(app) == seen.last())
            break; // the row's end
        seen.append(focusedName(app));
        ASSERT_TRUE(inRow());
    }
    // Three distinct names mean Right moved the focus at least twice.
    ASSERT_GE(seen.size(), 3) << seen.join(", ").toStdString();
    // The focused card was scrolled into view.
    QQuickItem *card = app.window()->activeFocusItem();
    // Mapped into the row's parent, the coordinates row->x() is in, with one pixel of slack on
    // each side.
    const QRectF inView = card->mapRectToItem(row->parentItem(), card->boundingRect());
    EXPECT_GE(inView.left(), row->x() - 1);
    EXPECT_LE(inView.right(), row->x() + row->width() + 1);

    // Left from the last card reached should return to the one before it.
    app.pressKey(Qt::Key_Left);
    EXPECT_EQ(focusedName(app), seen.at(seen.size() - 2));
    const QString chosen = focusedName(app);
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    // The detail screen's title must be the name of the card Return was pressed on.
    EXPECT_EQ(app.currentScreen()->property("title").toString(), chosen);
}

} // namespace
