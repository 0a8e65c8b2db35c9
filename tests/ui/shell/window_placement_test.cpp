// The main window's placement: where a saved placement opens on the screens
// there are now, and what is saved as the window moves, resizes, maximises
// and goes full screen.
#include "platform/gui/window_placement.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

// Two screens side by side; the right one is the primary, with a panel at its top.
const QList<ScreenArea> kTwoScreens{{QStringLiteral("DP-1"), QRect(0, 0, 1920, 1080)},
                                    {QStringLiteral("HDMI-1"), QRect(1920, 40, 2560, 1400)}};

TEST(WindowPlacementTest, OpensWhereItWasOrCentredOnThePrimaryScreen)
{
    const struct
    {
        const char *what;
        WindowPlacement saved;
        QRect opened;
    } cases[] = {
        {"on its screen, as saved", {QRect(100, 120, 1280, 800), false, "DP-1"},
         QRect(100, 120, 1280, 800)},
        {"on the other screen, as saved", {QRect(2000, 100, 1280, 800), true, "HDMI-1"},
         QRect(2000, 100, 1280, 800)},
        {"straddling both screens", {QRect(1500, 100, 1280, 800), false, "DP-1"},
         QRect(1500, 100, 1280, 800)},
        {"its screen is gone", {QRect(100, 120, 1280, 800), false, "DP-2"},
         QRect(2560, 340, 1280, 800)},
        {"off every screen", {QRect(-3000, 5000, 1280, 800), false, "DP-1"},
         QRect(2560, 340, 1280, 800)},
        {"only a sliver of its top on a screen", {QRect(1880, -790, 1280, 800), false, "DP-1"},
         QRect(2560, 340, 1280, 800)},
        {"bigger than its screen is now: clamped", {QRect(0, 0, 2400, 1300), false, "DP-1"},
         QRect(0, 0, 1920, 1080)},
        {"gone and bigger than the primary: clamped and centred",
         {QRect(0, 0, 3000, 2000), false, "DP-2"}, QRect(1920, 40, 2560, 1400)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(placeWindow(c.saved, kTwoScreens, 1), c.opened);
    }
    // With the left screen as the primary, the centre moves there.
    EXPECT_EQ(placeWindow({QRect(0, 0, 1280, 800), false, "gone"}, kTwoScreens, 0),
              QRect(320, 140, 1280, 800));
    // A minimum size stands, as far as the screen allows.
    EXPECT_EQ(placeWindow({QRect(0, 0, 300, 200), false, "gone"}, kTwoScreens, 0, QSize(640, 480)),
              QRect(640, 300, 640, 480));
}

TEST(WindowPlacementTest, TheStoreKeepsWhatWasSavedAndRefusesDamage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("window.conf"));
    WindowPlacementStore store(file);
    EXPECT_FALSE(store.load().has_value());
    const WindowPlacement placement{QRect(10, 20, 1000, 700), true, QStringLiteral("HDMI-1")};
    store.save(placement);
    EXPECT_EQ(WindowPlacementStore(file).load(), placement);

    // A damaged or hand-edited file gives no placement: the default size opens.
    for (const char *text : {"[window]\ngeometry=nonsense\n", "[window]\ngeometry=@Rect(0 0 -5 9)\n",
                             "\xff\xfe\x00garbage"}) {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        damaged.write(text);
        damaged.close();
        EXPECT_FALSE(WindowPlacementStore(file).load().has_value()) << text;
    }
}

// The placement is kept in the app's configuration folder, a real folder on every
// system. Beside the preferences' file it went nowhere on Windows, where the
// preferences are a registry key and their "file name" a registry path.
TEST(WindowPlacementTest, KeptInTheAppsConfigurationFolder)
{
    QStandardPaths::setTestModeEnabled(true);
    const auto restore = qScopeGuard([] { QStandardPaths::setTestModeEnabled(false); });
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    ASSERT_FALSE(folder.isEmpty());
    QDir(folder).removeRecursively();

    // A file kept by an earlier build beside the preferences' file moves there once.
    const QString earlier = QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                QStringLiteral("Kivelo"), QStringLiteral("Kivelo"))
                                          .fileName())
                                .dir()
                                .filePath(QStringLiteral("window.conf"));
    const WindowPlacement before{QRect(5, 6, 900, 600), false, QStringLiteral("DP-1")};
    const bool earlierIsPrivate =
        earlier.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    if (earlierIsPrivate)
        WindowPlacementStore(earlier).save(before);

    const QString file = defaultWindowPlacementFile();
    EXPECT_EQ(QFileInfo(file).absolutePath(), QDir(folder).absolutePath());
    EXPECT_EQ(QFileInfo(file).fileName(), "window.conf");
    if (earlierIsPrivate) {
        EXPECT_EQ(WindowPlacementStore().load(), before);
        EXPECT_FALSE(QFileInfo::exists(earlier));
    }

    const WindowPlacement placement{QRect(10, 20, 1000, 700), true, QStringLiteral("HDMI-1")};
    WindowPlacementStore().save(placement);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(WindowPlacementStore().load(), placement);
    QDir(folder).removeRecursively();
}

class WindowPlacementKeeperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window.setGeometry(50, 60, 700, 500);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        keeper = std::make_unique<WindowPlacementKeeper>(&window, WindowPlacementStore(file()));
    }

    QString file() const { return dir.filePath(QStringLiteral("window.conf")); }
    std::optional<WindowPlacement> stored() const { return WindowPlacementStore(file()).load(); }

    /// Makes a change and waits until the keeper has saved after it.
    bool changeAndWaitForSave(const std::function<void()> &change)
    {
        QSignalSpy saved(keeper.get(), &WindowPlacementKeeper::saved);
        change();
        return saved.wait(5000);
    }

    QTemporaryDir dir;
    QWindow window;
    std::unique_ptr<WindowPlacementKeeper> keeper;
};

TEST_F(WindowPlacementKeeperTest, SavesShortlyAfterEachChange)
{
    ASSERT_TRUE(changeAndWaitForSave([&] { window.setGeometry(80, 90, 900, 600); }));
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(stored()->geometry, QRect(80, 90, 900, 600));
    EXPECT_FALSE(stored()->maximized);
    EXPECT_EQ(stored()->screen, window.screen()->name());

    // Maximised: the normal geometry is kept, to go back to.
    ASSERT_TRUE(changeAndWaitForSave([&] { window.showMaximized(); }));
    EXPECT_TRUE(stored()->maximized);
    EXPECT_EQ(stored()->geometry, QRect(80, 90, 900, 600));
}

TEST_F(WindowPlacementKeeperTest, FullScreenIsNeverSaved)
{
    ASSERT_TRUE(changeAndWaitForSave([&] { window.setGeometry(80, 90, 900, 600); }));
    const std::optional<WindowPlacement> before = stored();
    window.showFullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowStates() & Qt::WindowFullScreen; }));
    EXPECT_FALSE(keeper->current().has_value());
    keeper->flush();
    EXPECT_EQ(stored(), before);

    // Back from full screen, the window is where it was, and saved as it moves.
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.windowStates() == Qt::WindowNoState; }));
    ASSERT_TRUE(changeAndWaitForSave([&] { window.setGeometry(60, 70, 640, 480); }));
    EXPECT_EQ(stored()->geometry, QRect(60, 70, 640, 480));
}

TEST_F(WindowPlacementKeeperTest, APendingChangeIsSavedAtExit)
{
    window.setGeometry(120, 130, 800, 560);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keeper->isPending(); }));
    keeper->flush(); // the app quits before the delay is over
    ASSERT_TRUE(stored().has_value());
    EXPECT_EQ(stored()->geometry, QRect(120, 130, 800, 560));
}

TEST(WindowPlacementPropertiesTest, OpenTheWindowOnTheScreensThereAre)
{
    int primary = -1;
    const QList<ScreenArea> screens = currentScreens(&primary);
    ASSERT_FALSE(screens.isEmpty());
    ASSERT_GE(primary, 0);
    const QRect area = screens.at(primary).available;

    const QVariantMap kept = placementProperties(
        {QRect(area.topLeft() + QPoint(10, 20), QSize(640, 480)), true, screens.at(primary).name});
    EXPECT_EQ(kept.value("x").toInt(), area.x() + 10);
    EXPECT_EQ(kept.value("y").toInt(), area.y() + 20);
    EXPECT_EQ(kept.value("width").toInt(), 640);
    EXPECT_EQ(kept.value("visibility").toInt(), int(QWindow::Maximized));

    const QVariantMap moved =
        placementProperties({QRect(-9000, -9000, 640, 480), false, QStringLiteral("gone")});
    QRect centred(QPoint(), QSize(640, 480));
    centred.moveCenter(area.center());
    EXPECT_EQ(QPoint(moved.value("x").toInt(), moved.value("y").toInt()), centred.topLeft());
    EXPECT_FALSE(moved.contains("visibility"));
}

} // namespace
