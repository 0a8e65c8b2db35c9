// The player page with the real engine, playing the sample video from the devserver's
// stream host: resume, the track dialog against the file's real tracks, subtitles drawn
// by the page, the speed sheet, keys only while nothing else has the focus, the layouts
// by width, a stream that cannot play, and leaving with the position kept.
#include "ui/ui_world.h"

#include "screens/shell/navigator.h"
#include "screens/playback/player_screen.h"
#include "services/history_db.h"
#include "support/wait_task.h"

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

class PlayerScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { resetWorld(); }

    QString streamUrl(const QString &link) const
    {
        return world().origin + QStringLiteral("/stream/") + link;
    }

    /// Opens the player on top of the first screen and waits until it shows.
    bool open(AppRun &app, const QVariantMap &inputs)
    {
        if (!app.waitForScreen(QStringLiteral("loginScreen")))
            return false;
        Navigator::instance()->push(QStringLiteral("PlayerScreen"), inputs);
        if (!app.waitForScreen(QStringLiteral("playerScreen")))
            return false;
        page = app.currentScreen();
        player = page->findChild<PlayerScreen *>();
        return player != nullptr;
    }

    bool playingPast(qint64 ms)
    {
        return QTest::qWaitFor([&] { return player->playing() && player->position() > ms; }, 20000);
    }

    static QStringList labels(const QVariantList &options)
    {
        QStringList result;
        for (const QVariant &o : options)
            result << o.toMap().value(QStringLiteral("label")).toString();
        return result;
    }

    static void addHistory(const QString &key, qint64 lastPosition)
    {
        HistoryEntry entry;
        entry.movieKey = key;
        entry.title = key;
        entry.playedAt = 1;
        entry.lastPosition = lastPosition;
        waitTask(HistoryDb::instance().upsertHistory(entry));
    }

    QQuickItem *page = nullptr;
    PlayerScreen *player = nullptr;
};

bool shown(AppRun &app, const char *name)
{
    return findVisibleItem(app.window()->contentItem(), QString::fromLatin1(name)) != nullptr;
}

} // namespace

TEST_F(PlayerScreenTest, ResumesPlaysAndChoosesTracksFromTheFile)
{
    addHistory(QStringLiteral("sample-film"), 20000);
    AppRun app;
    ASSERT_TRUE(open(app, {{QStringLiteral("title"), QStringLiteral("Sample <i>film</i>")},
                           {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("sample.mkv"))},
                           {QStringLiteral("historyKey"), QStringLiteral("sample-film")}}));
    // Resumed at the stored 0:20, not from the start.
    ASSERT_TRUE(playingPast(20000)) << "position " << player->position();
    EXPECT_LT(player->position(), 30000);
    EXPECT_NEAR(double(player->duration()), 60000.0, 100.0);
    EXPECT_EQ(app.need(QStringLiteral("durationLabel"))->property("text").toString(), "01:00");
    EXPECT_EQ(app.need(QStringLiteral("playerTitle"))->property("textFormat").toInt(),
              int(Qt::PlainText));

    // The wide top bar: its own buttons, no menu.
    EXPECT_TRUE(shown(app, "volumeButton"));
    EXPECT_TRUE(shown(app, "subtitlesButton"));
    EXPECT_EQ(player->speedText(), "1x");
    EXPECT_FALSE(shown(app, "playerMenuButton"));
    EXPECT_TRUE(shown(app, "stepBackButton"));
    saveShot(app.window(), QStringLiteral("player_wide"));
    // The picture shows through the page: the test pattern's colour bars, not a black
    // or empty window under the controls.
    const QImage frame = app.window()->grabWindow().convertToFormat(QImage::Format_RGB32);
    int lit = 0;
    for (int y = frame.height() / 4; y < frame.height() * 3 / 4; y += 4) {
        for (int x = 0; x < frame.width(); x += 4)
            lit += qGray(frame.pixel(x, y)) > 60 ? 1 : 0;
    }
    EXPECT_GT(lit, (frame.width() / 4) * (frame.height() / 8) / 2)
        << "no picture under the controls";

    // The track dialog lists the file's tracks by title, language or number.
    app.click(QStringLiteral("subtitlesButton"));
    QObject *dialog = page->findChild<QObject *>(QStringLiteral("trackDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000));
    EXPECT_EQ(labels(player->audioOptions()), (QStringList{"None", "Auto", "ENG", "Commentary"}));
    EXPECT_EQ(labels(player->subtitleOptions()), (QStringList{"None", "Auto", "ENG", "Sub 2"}));
    EXPECT_TRUE(shown(app, "trackTab_Subtitles"));
    saveShot(app.window(), QStringLiteral("player_tracks"));

    // Keys belong to the dialog while it is open.
    app.pressKey(Qt::Key_Space);
    QTest::qWait(150);
    EXPECT_TRUE(player->playing());

    app.click(QStringLiteral("trackOption_Commentary"));
    app.click(QStringLiteral("trackTab_Subtitles"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(app, "trackOption_Sub 2"); }, 2000));
    app.click(QStringLiteral("trackOption_ENG"));
    app.click(QStringLiteral("trackOk"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return player->engine()->audioTrack() == "2" &&
                   player->engine()->subtitleTrack() == "1";
        },
        5000))
        << player->engine()->audioTrack().toStdString() << " "
        << player->engine()->subtitleTrack().toStdString();

    // The page draws the chosen subtitles itself, as plain text.
    player->seekTo(6500);
    QQuickItem *subtitle = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            subtitle = findVisibleItem(page, QStringLiteral("subtitleText"));
            return subtitle &&
                   subtitle->property("text").toString() == "This is the sample stream.";
        },
        8000));
    EXPECT_EQ(subtitle->property("textFormat").toInt(), int(Qt::PlainText));
    saveShot(app.window(), QStringLiteral("player_subtitles"));

    // Keys work again once the dialog is gone.
    app.pressKey(Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player->playing(); }, 3000));
}

TEST_F(PlayerScreenTest, SpeedSheetMuteAndTheLayoutsByWidth)
{
    AppRun app;
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("A long title of a sample film")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("speed-film")}}));
    ASSERT_TRUE(playingPast(500));

    QQuickItem *speedButton = app.need(QStringLiteral("speedButton"));
    ASSERT_NE(speedButton, nullptr);
    app.click(speedButton);
    QObject *sheet = page->findChild<QObject *>(QStringLiteral("speedSheet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 3000));
    EXPECT_TRUE(shown(app, "speedChip_1x"));
    saveShot(app.window(), QStringLiteral("player_speed"));
    app.click(QStringLiteral("speedChip_1.5x"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 3000));
    EXPECT_EQ(player->speedText(), "1.5x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->engine()->playing(); }, 3000));

    // Mute and unmute through the top bar, back to the engine's full level.
    app.click(QStringLiteral("volumeButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 0; }, 3000));
    app.click(QStringLiteral("volumeButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 100; }, 3000));

    // Under 520: the menu instead of the row of buttons, "Unmute" first while muted.
    app.resize(500, 400);
    EXPECT_TRUE(shown(app, "playerMenuButton"));
    EXPECT_FALSE(shown(app, "volumeButton"));
    EXPECT_FALSE(shown(app, "speedButton"));
    app.pressKey(Qt::Key_M);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 0; }, 3000));
    app.click(QStringLiteral("playerMenuButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(app, "menuMute"); }, 3000));
    EXPECT_EQ(app.need(QStringLiteral("menuMute"))->property("text").toString(), "Unmute");
    saveShot(app.window(), QStringLiteral("player_narrow_menu"));
    app.click(QStringLiteral("menuMute"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 100; }, 3000));

    // Under 360 the side buttons shrink; under 260 only play/pause stays, at 54.
    app.resize(340, 400);
    QQuickItem *back = app.need(QStringLiteral("stepBackButton"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->property("iconSize").toReal(), 28);
    app.resize(250, 300);
    EXPECT_FALSE(shown(app, "stepBackButton"));
    EXPECT_FALSE(shown(app, "stepForwardButton"));
    QQuickItem *playPause = app.need(QStringLiteral("playPauseButton"));
    ASSERT_NE(playPause, nullptr);
    EXPECT_EQ(playPause->width(), 54);
    saveShot(app.window(), QStringLiteral("player_compact"));
}

TEST_F(PlayerScreenTest, AStreamThatCannotPlaySaysSoAndLeavingKeepsThePosition)
{
    AppRun app;
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("Gone")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("nothing/here.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("gone")}}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(app, "playerFailure"); }, 15000));
    EXPECT_FALSE(shown(app, "bufferingCover"));
    EXPECT_TRUE(shown(app, "backButton"));
    saveShot(app.window(), QStringLiteral("player_failed"));
    app.click(QStringLiteral("backButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));

    // A film played for a while and left with Esc keeps where it was.
    addHistory(QStringLiteral("kept-film"), 0);
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("Kept")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("kept-film")}}));
    ASSERT_TRUE(playingPast(2500));
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const auto entry =
                waitTask(HistoryDb::instance().fetchByKey(QStringLiteral("kept-film")));
            return entry && entry->lastPosition >= 2500;
        },
        5000));

    // The frame's back action (Alt+Left) goes through the player's leave check too.
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("Again")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("kept-film")}}));
    QSignalSpy closing(player, &PlayerScreen::closing);
    app.pressKey(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.size() == 1; }, 3000));
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
}
