// The player page with the real engine, playing the sample video from the devserver's
// stream host: resume, the track dialog against the file's real tracks, subtitles drawn
// by the page, the speed sheet, keys only while nothing else has the focus, the layouts
// by width, a stream that cannot play, and leaving with the position kept.
#include "ui/ui_world.h"

#include "player/mpv_library.h"
#include "screens/playback/player_screen.h"
#include "app/navigator.h"
#include "services/history_db.h"
#include "support/wait_task.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Fixture shared by every test: SetUp resets the world, and each successful open() stores the new
// player page item and its PlayerScreen for the test's checks.
class PlayerScreenTest : public ::testing::Test
{
protected:
    // Runs before every test, so each test starts from resetWorld() and not from whatever the
    // previous test left behind.
    void SetUp() override { resetWorld(); }

    // Appends the link as given, with no encoding. For example, "videos/sample.mp4" becomes origin
    // + "/stream/videos/sample.mp4" on the shared devserver.
    QString streamUrl(const QString &link) const
    {
        return world().origin + QStringLiteral("/stream/") + link;
    }

    /// Opens the player on top of the first screen and waits until it shows.
    bool open(AppRun &app, const QVariantMap &inputs)
    {
        // Waits for the login screen before pushing, so the player always lies directly above the
        // first screen. If either wait fails it returns false, and the caller's ASSERT stops the
        // test.
        if (!app.waitForScreen(QStringLiteral("loginScreen")))
            return false;
        Navigator::instance()->push(QStringLiteral("PlayerScreen"), inputs);
        if (!app.waitForScreen(QStringLiteral("playerScreen")))
            return false;
        // page and player are overwritten on each call, so after a later open() in the same test
        // they refer to the new page and no longer to the one that was left.
        page = app.currentScreen();
        // findChild searches the whole subtree under the page. If no PlayerScreen is found, open()
        // reports failure even though the screen did show.
        player = page->findChild<PlayerScreen *>();
        return player != nullptr;
    }

    bool playingPast(qint64 ms)
    {
        // Both conditions must hold at the same moment, so a position past ms while paused does
        // not count. Gives up and returns false after 20 s.
        return QTest::qWaitFor([&] { return player->playing() && player->position() > ms; }, 20000);
    }

    // Keeps the options in order and takes each one's "label" entry. An option without a label
    // adds an empty string, so positions still line up with the player's list.
    static QStringList labels(const QVariantList &options)
    {
        QStringList result;
        for (const QVariant &o : options)
            result << o.toMap().value(QStringLiteral("label")).toString();
        return result;
    }

    // Blocks on the HistoryDb task, so the row is stored before the app that reads it is created.
    // lastPosition is in milliseconds; for example, 20000 is the 0:20 the first test expects to
    // resume at.
    static void addHistory(const QString &key, qint64 lastPosition)
    {
        HistoryEntry entry;
        entry.movieKey = key;
        entry.title = key;
        entry.playedAt = 1;
        entry.lastPosition = lastPosition;
        waitTask(HistoryDb::instance().upsertHistory(entry));
    }

    // Both stay null until open() succeeds.
    QQuickItem *page = nullptr;
    PlayerScreen *player = nullptr;
};

// Collects the warnings of the player's logging categories while it lives.
class PlayerWarnings
{
public:
    // Installs the handler at construction and keeps the previous one for chaining. Only one
    // instance can be recorded at a time, because s_current holds a single pointer.
    PlayerWarnings()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&PlayerWarnings::handle);
    }
    // Restores the previous handler before clearing s_current, so nothing reaches handle() after
    // this object is gone.
    ~PlayerWarnings()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    QStringList lines;

private:
    // Records only warning-level messages whose category starts with "kivelo.player". Every
    // message, recorded or not, is then passed on to the previous handler, so normal log output
    // continues.
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (s_current && type == QtWarningMsg && context.category &&
            QByteArray(context.category).startsWith("kivelo.player"))
            s_current->lines << message;
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    // handle() is a plain function pointer with no user data, so this static is how it finds the
    // live instance.
    static inline PlayerWarnings *s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Counts the presses of one key that reach an object, as they are delivered.
class KeySeen : public QObject
{
public:
    // Starts watching at construction. The target is held in a QPointer so that the destructor
    // skips removeEventFilter if the target was deleted first.
    KeySeen(QObject *target, int key) : m_target(target), m_key(key)
    {
        if (m_target)
            m_target->installEventFilter(this);
    }
    ~KeySeen() override
    {
        if (m_target)
            m_target->removeEventFilter(this);
    }
    int presses = 0;

protected:
    // Returns false so the event goes on as usual; the test observes delivery without changing
    // what the key does. A press is counted only when it is delivered to this object, either
    // directly or because it propagated up to it.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key)
            ++presses;
        return false;
    }

private:
    QPointer<QObject> m_target;
    int m_key;
};

// Makes the video engine's library fail to load for as long as it lives; the usual names
// again afterwards.
struct MissingMpvLibrary
{
    MissingMpvLibrary()
    {
        // Leaves a single candidate name that cannot load. The tests construct this before AppRun,
        // so the player's first load attempt already sees this list.
        setMpvLibraryCandidatesForTests({{QStringLiteral("kivelo-no-such-mpv-library"), -1}});
    }
    // An empty list brings back the usual names, as stated above.
    ~MissingMpvLibrary() { setMpvLibraryCandidatesForTests({}); }
};

bool shown(AppRun &app, const char *name)
{
    // Counts only items that are visible. A false result therefore also covers items that exist
    // but are hidden.
    return findVisibleItem(app.window()->contentItem(), QString::fromLatin1(name)) != nullptr;
}

} // namespace

TEST_F(PlayerScreenTest, ResumesPlaysAndChoosesTracksFromTheFile)
{
    // Stored before AppRun, so the player can find the 20 s resume point as soon as the page
    // opens.
    addHistory(QStringLiteral("sample-film"), 20000);
    AppRun app;
    // The title contains markup on purpose; the PlainText check below requires the tags to be
    // shown as literal text.
    ASSERT_TRUE(open(app, {{QStringLiteral("title"), QStringLiteral("Sample <i>film</i>")},
                           {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("sample.mkv"))},
                           {QStringLiteral("historyKey"), QStringLiteral("sample-film")}}));
    // Resumed at the stored 0:20, not from the start.
    ASSERT_TRUE(playingPast(20000)) << "position " << player->position();
    // Together with playingPast(20000), this keeps the position between 20 s and 30 s: past the
    // stored point, and not started from zero or jumped far ahead.
    EXPECT_LT(player->position(), 30000);
    // Allows 100 ms of tolerance on a one-minute file. The label uses mm:ss, so 60000 ms is shown
    // as "01:00".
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
    // Samples every fourth pixel of the middle half of the rows and counts the ones with grey
    // above 60.
    int lit = 0;
    for (int y = frame.height() / 4; y < frame.height() * 3 / 4; y += 4) {
        for (int x = 0; x < frame.width(); x += 4)
            lit += qGray(frame.pixel(x, y)) > 60 ? 1 : 0;
    }
    // That gives (width/4) × (height/8) samples, and more than half must be lit. For an 800×600
    // window, 200 × 75 = 15000 samples, so more than 7500 must be lit.
    EXPECT_GT(lit, (frame.width() / 4) * (frame.height() / 8) / 2)
        << "no picture under the controls";

    // The track dialog lists the file's tracks by title, language or number.
    app.click(QStringLiteral("subtitlesButton"));
    // Looked up by objectName under the page after the click. A null result ends the test before
    // any wait on its properties.
    QObject *dialog = page->findChild<QObject *>(QStringLiteral("trackDialog"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000));
    // The first two entries are fixed, and the file's own tracks follow. Each track is named by
    // its title ("Commentary"), its language ("ENG"), or its number ("Sub 2").
    EXPECT_EQ(labels(player->audioOptions()), (QStringList{"None", "Auto", "ENG", "Commentary"}));
    EXPECT_EQ(labels(player->subtitleOptions()), (QStringList{"None", "Auto", "ENG", "Sub 2"}));
    EXPECT_TRUE(shown(app, "trackTab_Subtitles"));
    saveShot(app.window(), QStringLiteral("player_tracks"));

    // Keys belong to the dialog while it is open: the key reaches the dialog's focused
    // item, and never the page that would pause.
    {
        // The dialog must have taken the active focus away from the page. Otherwise the filter
        // below on the focused item would also be watching the page.
        QQuickItem *focused = app.window()->activeFocusItem();
        ASSERT_NE(focused, nullptr);
        EXPECT_NE(focused, page);
        KeySeen inDialog(focused, Qt::Key_Space);
        KeySeen onPage(page, Qt::Key_Space);
        // Still playing and still open afterwards: the Space press neither paused playback nor
        // closed the dialog.
        app.pressKey(Qt::Key_Space);
        ASSERT_TRUE(QTest::qWaitFor([&] { return inDialog.presses > 0; }, 3000));
        EXPECT_EQ(onPage.presses, 0);
        EXPECT_TRUE(dialog->property("opened").toBool());
        EXPECT_TRUE(player->playing());
    }

    // Option object names are "trackOption_" + label. The click goes to the audio list first; then
    // the subtitle tab is opened and the test waits for its options to appear before clicking one.
    app.click(QStringLiteral("trackOption_Commentary"));
    app.click(QStringLiteral("trackTab_Subtitles"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(app, "trackOption_Sub 2"); }, 2000));
    app.click(QStringLiteral("trackOption_ENG"));
    // OK applies both choices. The engine reports Commentary as audio "2" and ENG as subtitle "1",
    // which is their order after None and Auto.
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
    // PlainText makes the page draw any markup in a subtitle line as literal characters.
    EXPECT_EQ(subtitle->property("textFormat").toInt(), int(Qt::PlainText));
    saveShot(app.window(), QStringLiteral("player_subtitles"));

    // Keys work again once the dialog is gone.
    app.pressKey(Qt::Key_Space);
    // With the dialog closed, the page receives Space again and pauses.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !player->playing(); }, 3000));
}

TEST_F(PlayerScreenTest, SpeedSheetMuteAndTheLayoutsByWidth)
{
    AppRun app;
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("A long title of a sample film")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("speed-film")}}));
    // Waits for at least 0.5 s of real playback, so the speed change below acts on a running
    // engine.
    ASSERT_TRUE(playingPast(500));

    QQuickItem *speedButton = app.need(QStringLiteral("speedButton"));
    ASSERT_NE(speedButton, nullptr);
    app.click(speedButton);
    QObject *sheet = page->findChild<QObject *>(QStringLiteral("speedSheet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 3000));
    // Chip names are "speedChip_" followed by the same text speedText() returns, for example "1x"
    // and "1.5x".
    EXPECT_TRUE(shown(app, "speedChip_1x"));
    saveShot(app.window(), QStringLiteral("player_speed"));
    app.click(QStringLiteral("speedChip_1.5x"));
    // Picking a chip closes the sheet and sets the rate in one step. The engine must still be
    // playing after the rate change.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 3000));
    EXPECT_EQ(player->speedText(), "1.5x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->engine()->playing(); }, 3000));

    // Mute and unmute through the top bar, back to the engine's full level.
    app.click(QStringLiteral("volumeButton"));
    // Muting goes to 0, and unmuting returns to 100, the engine's full level.
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 0; }, 3000));
    app.click(QStringLiteral("volumeButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 100; }, 3000));

    // Under 520: the menu instead of the row of buttons, "Unmute" first while muted.
    app.resize(500, 400);
    EXPECT_TRUE(shown(app, "playerMenuButton"));
    EXPECT_FALSE(shown(app, "volumeButton"));
    EXPECT_FALSE(shown(app, "speedButton"));
    // The M key still mutes in the narrow layout, so the menu then opens in its muted state.
    app.pressKey(Qt::Key_M);
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->volume() == 0; }, 3000));
    app.click(QStringLiteral("playerMenuButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(app, "menuMute"); }, 3000));
    // The menu entry's text follows the current state: "Unmute" while the volume is 0.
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

TEST_F(PlayerScreenTest, TheSpeedSheetAndTheTrackDialogWorkFromTheKeyboard)
{
    AppRun app;
    ASSERT_TRUE(open(app, {{QStringLiteral("title"), QStringLiteral("Keys")},
                           {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("sample.mkv"))},
                           {QStringLiteral("historyKey"), QStringLiteral("keys-film")}}));
    ASSERT_TRUE(playingPast(500));
    // Returns the objectName of the focused item, or an empty string when nothing has focus, so
    // failure messages can print it.
    const auto focused = [&] {
        QQuickItem *item = app.window()->activeFocusItem();
        return item ? item->objectName() : QString();
    };

    // The sheet opens on the rate in use; Right moves, Enter picks.
    app.click(QStringLiteral("speedButton"));
    QObject *sheet = page->findChild<QObject *>(QStringLiteral("speedSheet"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 3000));
    // The sheet must give focus to the chip of the current rate, which is "1x" on a fresh player.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == "speedChip_1x"; }, 3000))
        << focused().toStdString();
    app.pressKey(Qt::Key_Right);
    const QString next = focused();
    // Checks only that Right moved to another chip, not which one, so the test does not depend on
    // the order of the chips.
    ASSERT_TRUE(next.startsWith("speedChip_") && next != "speedChip_1x") << next.toStdString();
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 3000));
    // Return picks the focused chip, so the new speedText is the suffix of that chip's name.
    EXPECT_EQ(QStringLiteral("speedChip_") + player->speedText(), next);

    // Esc closes it without a change, and the player stays.
    app.click(QStringLiteral("speedButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); }, 3000));
    // Left only moves the focus. Escape then closes the sheet without applying it, and is not also
    // taken by the page, which would leave the player.
    app.pressKey(Qt::Key_Left);
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }, 3000));
    EXPECT_EQ(QStringLiteral("speedChip_") + player->speedText(), next);
    EXPECT_EQ(app.currentScreenName(), QStringLiteral("playerScreen"));

    // The track dialog: Down through the audio options, Enter picks one, Tab
    // reaches "OK", Enter applies.
    app.click(QStringLiteral("subtitlesButton"));
    QObject *dialog = page->findChild<QObject *>(QStringLiteral("trackDialog"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 3000));
    // Focus starts on the first audio option. Three Down presses go None → Auto → ENG →
    // Commentary.
    ASSERT_TRUE(QTest::qWaitFor([&] { return focused() == "trackOption_None"; }, 3000))
        << focused().toStdString();
    for (int i = 0; i < 3; ++i)
        app.pressKey(Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("trackOption_Commentary"));
    app.pressKey(Qt::Key_Down); // the last option: the focus stays
    EXPECT_EQ(focused(), QStringLiteral("trackOption_Commentary"));
    // Return selects Commentary without closing the dialog. Tab is bounded at 8 presses, so a
    // missing OK button fails the ASSERT instead of looping forever.
    app.pressKey(Qt::Key_Return);
    for (int i = 0; i < 8 && focused() != "trackOk"; ++i)
        app.pressKey(Qt::Key_Tab);
    ASSERT_EQ(focused(), QStringLiteral("trackOk"));
    app.pressKey(Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 3000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return player->engine()->audioTrack() == "2"; }, 5000))
        << player->engine()->audioTrack().toStdString();
}

TEST_F(PlayerScreenTest, AStreamThatCannotPlaySaysSoAndLeavingKeepsThePosition)
{
    AppRun app;
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("Gone")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("nothing/here.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("gone")}}));
    // A file the host does not have must end in the failure view within 15 s, not under an endless
    // buffering cover. The back button still offers a way out.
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
    // Playing past 2.5 s before Esc is what makes 2500 the lower bound checked below.
    ASSERT_TRUE(playingPast(2500));
    app.pressKey(Qt::Key_Escape);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // Polls the database, because the position may be written after the login screen already
    // shows.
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
    // The spy is created after this open(), so it counts only this page's closing. Exactly one
    // emission means the leave check ran once.
    QSignalSpy closing(player, &PlayerScreen::closing);
    app.pressKey(Qt::Key_Left, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closing.size() == 1; }, 3000));
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
}

TEST_F(PlayerScreenTest, WithoutTheVideoLibraryThePageSaysPlaybackIsUnavailable)
{
    // Declared in this order, so the library names come back before the handler is removed. The
    // inner block destroys AppRun first, so the checks below also see warnings logged while the
    // app shuts down.
    PlayerWarnings warnings;
    MissingMpvLibrary missing;
    {
        AppRun app;
        ASSERT_TRUE(open(
            app, {{QStringLiteral("title"), QStringLiteral("No engine")},
                  {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                  {QStringLiteral("historyKey"), QStringLiteral("no-engine")}}));
        // The player reports unavailable() right after open(), with no wait for a stream.
        EXPECT_TRUE(player->unavailable());
        QQuickItem *message = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (message = findVisibleItem(page, QStringLiteral("playerMessage"))); },
            3000));
        EXPECT_EQ(message->property("text").toString(), "Video playback is unavailable.");
        // No controls that would do nothing; the way back stays.
        EXPECT_FALSE(shown(app, "playPauseButton"));
        EXPECT_FALSE(shown(app, "subtitlesButton"));
        EXPECT_FALSE(shown(app, "bufferingCover"));
        EXPECT_FALSE(shown(app, "playerFailure"));
        EXPECT_TRUE(shown(app, "backButton"));
        saveShot(app.window(), QStringLiteral("player_unavailable"));
        app.click(QStringLiteral("backButton"));
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    }
    // Why is in the log: the library names tried and what stopped each.
    EXPECT_TRUE(warnings.lines.filter(QStringLiteral("kivelo-no-such-mpv-library")).size() > 0)
        << warnings.lines.join('\n').toStdString();
    EXPECT_TRUE(warnings.lines.filter(QStringLiteral("unavailable")).size() > 0)
        << warnings.lines.join('\n').toStdString();
}

TEST_F(PlayerScreenTest, PlaysFileNamesThatAreNotValidAddressesAsTheyStand)
{
    // A stream host of its own, serving the sample under names that need encoding.
    QTemporaryDir media;
    ASSERT_TRUE(media.isValid());
    // The sample comes from KIVELO_MEDIA_DIR when that is set, and otherwise from the source
    // tree's .cache/media.
    const QString sample =
        QDir(qEnvironmentVariable("KIVELO_MEDIA_DIR",
                                  QStringLiteral(KIVELO_SOURCE_DIR "/.cache/media")))
            .filePath(QStringLiteral("sample.mp4"));
    // file is the name on disk and link is the text placed in the address. The last link is
    // already percent-encoded, so %20 must reach the host as the space in "Already Encoded.mp4".
    const struct
    {
        const char *file;
        const char *link;
    } cases[] = {
        {"My Film.mp4", "My Film.mp4"},
        {"été à Paris.mp4", "été à Paris.mp4"},
        {"cut [1] {x} ^`|.mp4", "cut [1] {x} ^`|.mp4"},
        {"Already Encoded.mp4", "Already%20Encoded.mp4"},
    };
    for (const auto &c : cases)
        ASSERT_TRUE(QFile::copy(sample, media.filePath(QString::fromUtf8(c.file)))) << c.file;
    // A separate host serving only the temporary directory. start() returns the port that the
    // origin is built from.
    devserver::DevServer::Options options;
    options.mediaDir = media.path().toStdString();
    devserver::DevServer host(options);
    const QString origin = QStringLiteral("http://127.0.0.1:%1").arg(host.start());

    AppRun app;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        const QString address = origin + QStringLiteral("/stream/") + QString::fromUtf8(c.link);
        ASSERT_TRUE(open(app, {{QStringLiteral("title"), QString::fromUtf8(c.file)},
                               {QStringLiteral("streamUrl"), address},
                               {QStringLiteral("historyKey"), QStringLiteral("odd-name")}}));
        // The player must keep the address exactly as given, neither encoding it nor decoding it.
        EXPECT_EQ(player->streamUrl(), address);
        // Prints failed() when playback does not start, so the failing case shows whether the
        // stream was rejected.
        EXPECT_TRUE(playingPast(500)) << "failed: " << player->failed();
        EXPECT_FALSE(player->failed());
        // Returns to the login screen before the next case, because open() waits for that screen
        // before pushing.
        app.pressKey(Qt::Key_Escape);
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    }
    host.stop();
}

TEST_F(PlayerScreenTest, TheBrightnessSliderScalesIntoLowWindowsAndStaysUsable)
{
    AppRun app;
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("Low")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("low-film")}}));
    // Paused, the controls stay up: a slow run cannot hide them between clicks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return player->playing(); }, 20000));
    // Pausing keeps the controls up for the whole loop, as the comment above says.
    player->playPause();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !player->playing(); }, 5000));
    // The width stays at 480 while the height shrinks step by step down to 120.
    for (const int height : {480, 250, 200, 150, 120}) {
        SCOPED_TRACE(height);
        app.resize(480, height);
        // toggleControls() flips the state, so it is called only when the controls are hidden.
        if (!player->controlsVisible())
            player->toggleControls();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player->controlsVisible(); }, 3000));
        QQuickItem *slider = findVisibleItem(page, QStringLiteral("brightnessSlider"));
        ASSERT_NE(slider, nullptr) << "the slider is gone";
        QQuickItem *panel = app.need(QStringLiteral("brightnessPanel"));
        // The panel's rectangle in scene coordinates must fit entirely inside the window at each
        // height.
        const QRectF onScreen =
            panel->mapRectToScene(QRectF(0, 0, panel->width(), panel->height()));
        EXPECT_TRUE(QRectF(0, 0, 480, height).contains(onScreen))
            << onScreen.x() << "," << onScreen.y() << " " << onScreen.width() << "x"
            << onScreen.height();
        if (height == 150)
            saveShot(app.window(), QStringLiteral("player_low_window"));

        // A click near its top brightens, near its bottom darkens.
        const struct
        {
            double at;
            bool brighter;
        } clicks[] = {{0.05, true}, {0.95, false}};
        for (const auto &click : clicks) {
            const QPointF point =
                slider->mapToScene(QPointF(slider->width() / 2, slider->height() * click.at));
            QTest::mouseClick(app.window(), Qt::LeftButton, {}, point.toPoint());
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return click.brighter ? player->brightness() > 0.2
                                          : player->brightness() < -0.2;
                },
                2000))
                << "at " << click.at << ": " << player->brightness();
        }
    }
}

TEST_F(PlayerScreenTest, TapsDoubleTapsAndHoldsActOverTheTopBarAndTheBufferingCover)
{
    // A slow stream host keeps the buffering cover up for the whole test.
    world().server->setFault("/stream/", devserver::Fault::slow(20000));
    AppRun app;
    ASSERT_TRUE(
        open(app, {{QStringLiteral("title"), QStringLiteral("Gestures")},
                   {QStringLiteral("streamUrl"), streamUrl(QStringLiteral("videos/sample.mp4"))},
                   {QStringLiteral("historyKey"), QStringLiteral("gestures")}}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(app, "bufferingCover"); }, 5000));
    QQuickWindow *window = app.window();
    QQuickItem *topBar = app.need(QStringLiteral("playerTopBar"));
    ASSERT_NE(topBar, nullptr);
    // The bar is hit at half its height, 30% and 60% across. The cover is hit at two thirds of the
    // window height, 25% and 75% across. In both cases each point falls in a different half of the
    // width.
    const int width = window->width();
    const int barY = int(topBar->height() / 2);
    const int coverY = window->height() * 2 / 3;
    const struct
    {
        const char *where;
        QPoint left;
        QPoint right;
    } places[] = {
        // Beside the title, away from the buttons at the bar's right end.
        {"the top bar", QPoint(width * 3 / 10, barY), QPoint(width * 6 / 10, barY)},
        {"the buffering cover", QPoint(width / 4, coverY), QPoint(width * 3 / 4, coverY)},
    };
    for (const auto &place : places) {
        SCOPED_TRACE(place.where);
        // Checked again before each place, because the gestures must act while the cover is there.
        ASSERT_TRUE(shown(app, "bufferingCover"));

        // A tap shows or hides the controls.
        const bool before = player->controlsVisible();
        QTest::mouseClick(window, Qt::LeftButton, {}, place.left);
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->controlsVisible() != before; }, 3000));

        // A double tap seeks by the half it lands on.
        QTest::mouseDClick(window, Qt::LeftButton, {}, place.left);
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->seekOverlayText() == "-5s"; }, 3000));
        QTest::mouseDClick(window, Qt::LeftButton, {}, place.right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->seekOverlayText() == "+5s"; }, 3000));
        // A double tap is not also a tap.
        EXPECT_EQ(player->controlsVisible(), !before);

        // A press and hold plays at double speed until released.
        QTest::mousePress(window, Qt::LeftButton, {}, place.right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return player->holdBoost(); }, 3000));
        EXPECT_EQ(player->speed(), 2.0);
        QTest::mouseRelease(window, Qt::LeftButton, {}, place.right);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !player->holdBoost(); }, 3000));
        EXPECT_EQ(player->speed(), 1.0);
    }
    // The controls keep their own clicks: the back button still leaves.
    app.click(QStringLiteral("backButton"));
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    world().server->clearFaults();
}
