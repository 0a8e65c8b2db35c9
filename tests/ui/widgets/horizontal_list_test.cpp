// Horizontal rows on the desktop: mouse drags and the wheel move them.
#include "ui/ui_world.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo::test;

namespace {

// A 600 by 300 window holding a KHorizontalListView of 40 cards 150 wide, 6000 pixels of content
// in a 600-pixel view, leaving room to scroll.
class HorizontalListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Adds the resource root as an import path, where "import Kivelo" is looked up.
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQuick
            import Kivelo
            Window {
                width: 600; height: 300; visible: true
                KHorizontalListView {
                    objectName: "row"
                    anchors.fill: parent
                    model: 40
                    delegate: Rectangle { width: 150; height: 200; color: index % 2 ? "gray" : "white" }
                }
            })",
                          QUrl());
        // The unique_ptr owns the created window; qobject_cast gives null if the root is not a
        // window, and the assert then prints the component's errors.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        ASSERT_NE(window, nullptr) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        row = window->findChild<QQuickItem *>(QStringLiteral("row"));
        ASSERT_NE(row, nullptr);
    }

    // One wheel event at the window's centre, which lies over the row, then events are processed
    // so the row can react before contentX is read.
    void wheel(QPoint angle, Qt::KeyboardModifiers modifiers)
    {
        const QPoint at(300, 150);
        QWheelEvent event(at, window->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &event);
        QCoreApplication::processEvents();
    }

    // Read through the property system, as row is held only as a QQuickItem.
    qreal contentX() const { return row->property("contentX").toReal(); }

    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *row = nullptr;
};

} // namespace

TEST_F(HorizontalListTest, DragsWithTheMouse)
{
    // Presses at x 500 and moves left in 20-pixel steps, 10 ms apart, to 100: a 400-pixel drag, of
    // which more than 200 must show in contentX.
    QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(500, 150));
    for (int x = 480; x >= 100; x -= 20)
        QTest::mouseMove(window.get(), QPoint(x, 150), 10);
    QTest::mouseRelease(window.get(), Qt::LeftButton, {}, QPoint(100, 150), 10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contentX() > 200; }, 2000)) << contentX();
}

TEST_F(HorizontalListTest, SidewaysWheelAndShiftWheelScrollIt)
{
    // A horizontal delta alone scrolls the row; then Shift with a vertical delta must carry it
    // further from where the first wheel left it.
    wheel(QPoint(-240, 0), Qt::NoModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contentX() > 0; }, 2000));
    const qreal afterSideways = contentX();
    wheel(QPoint(0, -240), Qt::ShiftModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return contentX() > afterSideways; }, 2000));
}

TEST_F(HorizontalListTest, ShiftWheelReachesBothEndsMarginsIncluded)
{
    // A row inset from its edges starts before its first card: the wheel
    // takes it back there, and no further than its last card's margin.
    row->setProperty("leftMargin", 20);
    row->setProperty("rightMargin", 20);
    row->setProperty("contentX", -20);
    wheel(QPoint(0, -240), Qt::ShiftModifier);
    EXPECT_EQ(contentX(), 220);
    wheel(QPoint(0, 480), Qt::ShiftModifier);
    EXPECT_EQ(contentX(), -20);
    const qreal end = row->property("originX").toReal() + row->property("contentWidth").toReal() +
                      20 - row->width();
    wheel(QPoint(0, -120000), Qt::ShiftModifier);
    EXPECT_EQ(contentX(), end);
}

TEST_F(HorizontalListTest, APlainWheelIsLeftToThePage)
{
    // The wheel is delivered at once; a row that took it would have moved or started
    // moving by then.
    wheel(QPoint(0, -240), Qt::NoModifier);
    // Checked right after delivery: neither moving nor any change of contentX means the row left
    // the plain vertical wheel alone.
    EXPECT_FALSE(row->property("moving").toBool());
    EXPECT_EQ(contentX(), 0);
}
