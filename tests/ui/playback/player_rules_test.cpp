// The player's rules against a scripted engine and a real database: resuming, the
// progress saves (ticks, pause, close, the end of the video), controls, gestures, keys,
// menus and the stall limit. The real engine is exercised in player_screen_test.cpp.
#include "platform/platform.h"
#include "player/media_request.h"
#include "player/media_time.h"
#include "player/player_engine.h"
#include "screens/playback/player_format.h"
#include "screens/playback/player_screen.h"
#include "services/history_db.h"
#include "services/request_url.h"
#include "support/wait_task.h"
#include "ui/playback/scripted_engine.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Stands in for the platform's screen-awake backend and mirrors each enable and disable into a
// flag the fixture owns, so a test can check whether playback is keeping the screen on.
class CountingScreenAwake : public ScreenAwake
{
public:
    explicit CountingScreenAwake(bool *state) : m_state(state) {}
    void enable() override { *m_state = true; }
    void disable() override { *m_state = false; }
    bool enabled() const override { return *m_state; }

private:
    // Points at the fixture's `awake` member; the fixture removes this backend in TearDown, after
    // the screen is gone, so the pointer is never used once the flag could be destroyed.
    bool *m_state;
};

// Forty minutes in milliseconds, 2,400,000, the usual duration the tests give the scripted engine,
// long enough that a 40 s or 29 s distance from the end is a small part of it.
constexpr qint64 kForty = 40 * 60 * 1000;

class PlayerRules : public ::testing::Test
{
protected:
    // Each test gets an empty history database in its own temporary directory, and every screen it
    // builds keeps the screen awake through the recording backend.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<HistoryDb>(dir.filePath(QStringLiteral("history.db")));
        ScreenAwake::set(std::make_unique<CountingScreenAwake>(&awake));
    }
    // The screen goes first so its closing save and its disabling of the awake backend still reach
    // the database and the flag; settle then waits for that write before the database member is
    // destroyed, and the backend is removed last.
    void TearDown() override
    {
        screen.reset();
        settle();
        ScreenAwake::set(nullptr);
    }

    /// A screen on the scripted engine with ticks every 20 ms.
    ScriptedEngine *makeScreen(const QString &url = QStringLiteral("http://stream.test/v.mp4"),
                               const QString &historyKey = QStringLiteral("film"),
                               const QString &showKey = {}, int season = -1, int episode = -1)
    {
        // Building a new screen destroys the previous one together with its engine, so an earlier
        // engine pointer must not be used after another call; tests reassign their pointer each
        // time.
        screen = std::make_unique<PlayerScreen>();
        screen->setStreamUrl(url);
        screen->setHistoryKey(historyKey);
        screen->setShowKey(showKey);
        screen->setSeasonNumber(season);
        screen->setEpisodeNumber(episode);
        // The screen saves progress into the fixture's database, and a 20 ms tick makes
        // tick-driven saves happen within a short wait.
        screen->progress().setHistoryDb(db.get());
        screen->progress().setPeriodMs(20);
        auto engine = std::make_unique<ScriptedEngine>();
        ScriptedEngine *raw = engine.get();
        screen->setEngine(std::move(engine));
        // Ownership of the engine passes to the screen; the raw pointer stays valid only while
        // that screen lives and lets the test script the engine and read what the screen asked of
        // it.
        return raw;
    }

    // Writes a history row and blocks until it is stored, so a screen started afterwards finds it
    // when it looks for a resume position.
    void addHistory(const QString &key, qint64 lastPosition)
    {
        HistoryEntry entry;
        entry.movieKey = key;
        entry.title = QStringLiteral("Title of ") + key;
        entry.year = QStringLiteral("2020");
        entry.playedAt = 1;
        entry.lastPosition = lastPosition;
        // waitTask blocks on the database's asynchronous result; without it the screen could look
        // the row up before it exists.
        waitTask(db->upsertHistory(entry));
    }
    // Writes a show's progress row for one season and episode; the tests read it back by show key
    // alone.
    void addProgress(const QString &show, qint64 season, qint64 episode, qint64 position)
    {
        TvProgressEntry entry;
        entry.showKey = show;
        entry.seasonNumber = season;
        entry.episodeNumber = episode;
        entry.positionMs = position;
        entry.updatedAt = 1;
        waitTask(db->upsertTvProgress(entry));
    }
    std::optional<qint64> storedPosition(const QString &key)
    {
        const auto entry = waitTask(db->fetchByKey(key));
        // An absent row is reported as nullopt rather than 0, so a test can tell "never written"
        // from "saved as 0".
        return entry ? std::optional<qint64>(entry->lastPosition) : std::nullopt;
    }
    std::optional<TvProgressEntry> storedProgress(const QString &show)
    {
        return waitTask(db->fetchTvProgress(show));
    }
    /// Waits until the progress timer has ticked `count` more times.
    bool ticksRan(int count)
    {
        // The spy is created on each call, so only ticks after the call are counted; at 20 ms, two
        // ticks take about 40 ms, and the wait gives up with false after 3 s.
        QSignalSpy ticks(&screen->progress(), &PlayerProgress::ticked);
        return QTest::qWaitFor([&] { return ticks.size() >= count; }, 3000);
    }
    /// Lets every queued database operation finish.
    void settle() { waitTask(db->fetchByKey(QStringLiteral("-"))); }
    /// Waits until the stored position of `key` is `expected`.
    bool stored(const QString &key, qint64 expected)
    {
        // Reads the database again on every poll until the value matches or 3 s pass, since saves
        // are written asynchronously.
        return QTest::qWaitFor([&] { return storedPosition(key) == expected; }, 3000);
    }

    QTemporaryDir dir;
    std::unique_ptr<HistoryDb> db;
    std::unique_ptr<PlayerScreen> screen;
    // Written only through CountingScreenAwake; false until a screen asks for the screen to stay
    // awake.
    bool awake = false;
};

} // namespace

// speedLabel drops trailing zeros (1.0 gives "1x", 0.75 keeps "0.75x"); timeLabel truncates to
// whole seconds, shows minutes and seconds below an hour and hours from one hour on without
// capping them at two digits, and shows negatives as 00:00.
TEST(PlayerTexts, SpeedTimeAndTrackLabels)
{
    const struct
    {
        double rate;
        const char *text;
    } speeds[] = {{0.5, "0.5x"}, {1.0, "1x"}, {1.5, "1.5x"}, {2.0, "2x"}, {0.75, "0.75x"}};
    for (const auto &c : speeds)
        EXPECT_EQ(PlayerFormat::speedLabel(c.rate), QString::fromLatin1(c.text)) << c.rate;

    const struct
    {
        qint64 ms;
        const char *text;
    } times[] = {
        {0, "00:00"},
        {999, "00:00"},
        {7 * 60000 + 5000, "07:05"},
        {3599000, "59:59"},
        {3600000, "01:00:00"},
        {3723000, "01:02:03"},
        {-5000, "00:00"},
        {100LL * 3600000, "100:00:00"},
    };
    for (const auto &c : times)
        EXPECT_EQ(PlayerFormat::timeLabel(c.ms), QString::fromLatin1(c.text)) << c.ms;

    const struct
    {
        const char *title;
        const char *language;
        const char *label;
    } tracks[] = {
        {"  English ", "eng", "English"},
        {"", " fre ", "FRE"},
        {"   ", "", "Sub 3"},
        {"", "", "Sub 3"},
    };
    for (const auto &c : tracks) {
        EXPECT_EQ(PlayerFormat::trackLabel(QString::fromUtf8(c.title),
                                           QString::fromUtf8(c.language), QStringLiteral("Sub 3")),
                  QString::fromUtf8(c.label));
    }
}

// The matrix is 4 rows of 5 values; entries 4, 9 and 14 are the added terms of the red, green and
// blue rows and 19 that of alpha. The brightness is clamped to ±0.6 and scaled by 255: 0.2 gives
// 51, 0.6 and 1.0 give 153, and -3 clamps to -0.6 and gives -153.
TEST(PlayerTexts, BrightnessMatrixAddsTheOffsetToColoursOnly)
{
    const QList<double> identity = PlayerFormat::brightnessMatrix(0);
    ASSERT_EQ(identity.size(), 20);
    EXPECT_EQ(identity,
              (QList<double>{1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
    const struct
    {
        double value;
        double offset;
    } cases[] = {{0.6, 153}, {1.0, 153}, {-0.6, -153}, {-3, -153}, {0.2, 51}};
    for (const auto &c : cases) {
        const QList<double> m = PlayerFormat::brightnessMatrix(c.value);
        EXPECT_DOUBLE_EQ(m[4], c.offset);
        EXPECT_DOUBLE_EQ(m[9], c.offset);
        EXPECT_DOUBLE_EQ(m[14], c.offset);
        EXPECT_DOUBLE_EQ(m[19], 0); // alpha untouched
    }
}

// Spaces, control characters and characters a browser escapes become %XX, non-ASCII text is
// escaped as its UTF-8 bytes, valid escapes are kept, and a "%" not followed by two hex digits
// becomes "%25", so "100% sure" turns into "100%25%20sure".
TEST(PlayerTexts, StreamAddressesAreRequestedEncodedAsABrowserWould)
{
    const struct
    {
        const char *address;
        const char *request;
    } cases[] = {
        {"http://h.test/stream/My Film.mp4", "http://h.test/stream/My%20Film.mp4"},
        // Already encoded: not encoded twice.
        {"http://h.test/stream/My%20Film.mp4", "http://h.test/stream/My%20Film.mp4"},
        {"http://h.test/stream/a%2fb%C3%A9.mp4", "http://h.test/stream/a%2fb%C3%A9.mp4"},
        // A "%" that starts no escape.
        {"http://h.test/stream/100% sure.mp4", "http://h.test/stream/100%25%20sure.mp4"},
        {"http://h.test/stream/a%zz%4.mp4", "http://h.test/stream/a%25zz%254.mp4"},
        {"http://h.test/stream/end%", "http://h.test/stream/end%25"},
        {"http://h.test/stream/été ß.mkv", "http://h.test/stream/%C3%A9t%C3%A9%20%C3%9F.mkv"},
        {"http://h.test/s/a\"<>[]^`{|}\\.mp4",
         "http://h.test/s/a%22%3C%3E%5B%5D%5E%60%7B%7C%7D%5C.mp4"},
        {"http://h.test/s/tab\there", "http://h.test/s/tab%09here"},
        // The URL's own delimiters stay; the first "#" starts the fragment.
        {"http://h.test/s/a b.mp4?x=1&y=a b#t 1#2",
         "http://h.test/s/a%20b.mp4?x=1&y=a%20b#t%201%232"},
        {"https://u@h.test:8443/a (1)/b+c;d=e,f!~*'.mp4",
         "https://u@h.test:8443/a%20(1)/b+c;d=e,f!~*'.mp4"},
        {"http://h.test", "http://h.test"},
        {"file:///home/u/My Film.mp4", "file:///home/u/My%20Film.mp4"},
        // Not an address: a local path stays as it is.
        {"/home/u/My Film.mp4", "/home/u/My Film.mp4"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        // Anything without a scheme, such as a local path or the empty string, comes back
        // unchanged.
        const QString request = browserRequestUrl(QString::fromUtf8(c.address));
        EXPECT_EQ(request.toStdString(), c.request);
        // What the player opens must pass strict URL parsing.
        if (request.startsWith(QLatin1String("http"))) {
            // mediaTargetForAddress yields a value only for an address it accepts, so each encoded
            // http or https request must parse.
            EXPECT_TRUE(mediaTargetForAddress(request).has_value());
        }
    }
}

// The engine is handed the encoded request: the space becomes %20 and the lone "%" becomes %25.
TEST_F(PlayerRules, OpensTheStreamEncodedForTheRequest)
{
    ScriptedEngine *engine = makeScreen(QStringLiteral("http://stream.test/Film 100%.mp4"));
    screen->start();
    EXPECT_EQ(engine->opened, QStringList{"http://stream.test/Film%20100%25.mp4"});
    // The screen's address stays the base and the link as given.
    EXPECT_EQ(screen->streamUrl(), "http://stream.test/Film 100%.mp4");
}

// A second start must not reopen the stream: exactly one open is recorded, with its headers in
// this order.
TEST_F(PlayerRules, OpensTheStreamWithTheThreeHeaders)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    screen->start(); // once only
    ASSERT_EQ(engine->opened, QStringList{QStringLiteral("http://stream.test/v.mp4")});
    ASSERT_EQ(engine->openHeaders.size(), 3);
    EXPECT_TRUE(engine->openHeaders[0].startsWith("User-Agent: Mozilla/5.0 (Linux; Android 13)"));
    EXPECT_EQ(engine->openHeaders[1], "Accept: */*");
    EXPECT_EQ(engine->openHeaders[2], "Connection: keep-alive");
}

// Resume order: a history row with a non-zero position wins; a zero position or no row means no
// seek; an episode's progress applies only when both the season and the episode match the stored
// row.
TEST_F(PlayerRules, ResumesFromHistoryThenFromTheSameEpisodesProgress)
{
    addHistory(QStringLiteral("film-95"), 95000);
    addHistory(QStringLiteral("film-0"), 0);
    addProgress(QStringLiteral("show"), 2, 4, 61000);
    const struct
    {
        const char *historyKey;
        const char *showKey;
        int season;
        int episode;
        std::optional<qint64> seek;
        bool tvApplied;
    } cases[] = {
        {"film-95", "", -1, -1, 95000, false},
        {"film-0", "", -1, -1, std::nullopt, false},
        {"unknown", "", -1, -1, std::nullopt, false},
        {"tv-1-3", "show", 2, 4, 61000, true},
        {"tv-1-2", "show", 2, 3, std::nullopt, false}, // another episode
        {"tv-1-3", "show", 1, 4, std::nullopt, false}, // another season
        // History first: an episode with a history row of its own resumes from it.
        {"film-95", "show", 2, 4, 95000, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.historyKey);
        // Each case builds a fresh screen, dropping the previous one, against the same database
        // rows written above.
        ScriptedEngine *engine =
            makeScreen(QStringLiteral("http://s/x"), QString::fromLatin1(c.historyKey),
                       QString::fromLatin1(c.showKey), c.season, c.episode);
        screen->start();
        // Settling twice and running the event loop once gives the resume lookups and the seek
        // they lead to time to happen before the recorded seeks are checked.
        settle();
        settle();
        QTest::qWait(0);
        if (c.seek)
            EXPECT_EQ(engine->seeks, QList<qint64>{*c.seek});
        else
            EXPECT_TRUE(engine->seeks.isEmpty());
        EXPECT_EQ(screen->progress().tvResumeApplied(), c.tvApplied);
    }
}

// The stored episode position is sought again while the engine reports a position near the start,
// since a seek made during loading can be lost.
TEST_F(PlayerRules, EpisodeResumeIsRepeatedWhileThePositionIsAtTheStart)
{
    addProgress(QStringLiteral("show"), 1, 2, 300000);
    ScriptedEngine *engine = makeScreen(QStringLiteral("http://s/x"), QStringLiteral("tv-9-1"),
                                        QStringLiteral("show"), 1, 2);
    screen->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->seeks.size() == 1; }, 3000));
    engine->report(400, 2400000); // the seek was lost while loading
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->seeks.size() == 2; }, 3000));
    // Once the engine reports the resume position itself, no further seek follows.
    engine->report(300000);
    settle();
    QTest::qWait(0);
    EXPECT_EQ(engine->seeks.size(), 2);
    engine->report(200); // sought back to the start later on
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine->seeks.size() == 3; }, 3000));
    EXPECT_EQ(engine->seeks.last(), 300000);
}

// A tick saves only when the position is at least 15 s away from the last save: 15000 saves, 29999
// is 14999 past it and does not, 30000 does, and 10000 is 20000 behind it and does.
TEST_F(PlayerRules, TicksSaveWhenThePositionMovedFifteenSeconds)
{
    addHistory(QStringLiteral("film"), 0);
    ScriptedEngine *engine = makeScreen();
    screen->start();
    engine->report(0, kForty);
    engine->setPlaying(true);
    // Playing starts progress tracking and keeps the screen awake.
    EXPECT_TRUE(screen->progress().tracking());
    EXPECT_TRUE(awake);

    engine->report(15000);
    ASSERT_TRUE(stored(QStringLiteral("film"), 15000));
    EXPECT_EQ(screen->progress().lastSavedMs(), 15000);
    engine->report(29999); // under 15 s since the last save
    ASSERT_TRUE(ticksRan(2));
    settle();
    EXPECT_EQ(storedPosition(QStringLiteral("film")), 15000);
    engine->report(30000);
    EXPECT_TRUE(stored(QStringLiteral("film"), 30000));
    // Backwards counts too.
    engine->report(10000);
    EXPECT_TRUE(stored(QStringLiteral("film"), 10000));
}

TEST_F(PlayerRules, PausingAndClosingSaveThePositionReached)
{
    addHistory(QStringLiteral("film"), 0);
    ScriptedEngine *engine = makeScreen();
    // With a one-hour period no tick can save, so any write in this test comes from the pause or
    // the close.
    screen->progress().setPeriodMs(60 * 60 * 1000); // no tick in this test
    screen->start();
    engine->setPlaying(true);
    engine->report(42000, kForty);
    // Pausing stops tracking, lets the screen sleep and saves 42000 at once.
    engine->pause();
    EXPECT_FALSE(screen->progress().tracking());
    EXPECT_FALSE(awake);
    ASSERT_TRUE(stored(QStringLiteral("film"), 42000));
    // Paused for a while: nothing more is written.
    engine->setPlaying(true);
    engine->report(47000);
    // Destroying the screen saves the position it last had and leaves the screen allowed to sleep.
    screen.reset(); // the screen goes
    EXPECT_TRUE(stored(QStringLiteral("film"), 47000));
    EXPECT_FALSE(awake);
}

// Inside the last 30 s the end save stores 0, so a finished video does not resume in its credits;
// 40 s before the end is still saved as a normal position.
TEST_F(PlayerRules, TheCreditsSaveZeroWhateverSavesAfterwards)
{
    addHistory(QStringLiteral("film"), 1000);
    ScriptedEngine *engine = makeScreen();
    screen->start();
    engine->setPlaying(true);
    engine->report(kForty - 40000, kForty);
    ASSERT_TRUE(stored(QStringLiteral("film"), kForty - 40000));
    engine->report(kForty - 29000); // into the last 30 s: the end save
    // 29 s remain at this point, which is inside the 30 s window.
    ASSERT_TRUE(stored(QStringLiteral("film"), 0));
    EXPECT_EQ(screen->progress().lastSavedMs(), 0);
    // Ticks, a pause and the close in the credits keep 0.
    engine->report(kForty - 5000);
    ASSERT_TRUE(ticksRan(2));
    engine->pause();
    settle();
    EXPECT_EQ(storedPosition(QStringLiteral("film")), 0);
    // Sought back out of the credits: saved as usual again.
    engine->setPlaying(true);
    // A position outside the last 30 s is saved normally again, and closing inside the window
    // again stores 0.
    engine->report(600000);
    EXPECT_TRUE(stored(QStringLiteral("film"), 600000));
    engine->report(kForty - 1000);
    screen.reset();
    EXPECT_TRUE(stored(QStringLiteral("film"), 0));
}

// A duration of 0 means unknown, so the 30 s end window is never applied and 20000 is saved as
// usual, 15 s on from 5000.
TEST_F(PlayerRules, UnknownDurationSkipsTheEndRule)
{
    addHistory(QStringLiteral("live"), 0);
    ScriptedEngine *engine = makeScreen(QStringLiteral("http://s/live"), QStringLiteral("live"));
    screen->start();
    engine->setPlaying(true);
    engine->report(5000, 0);
    engine->report(20000);
    EXPECT_TRUE(stored(QStringLiteral("live"), 20000));
}

// An episode with a show key writes the show's progress, replacing the other episode's row, and
// creates no history row under its own key.
TEST_F(PlayerRules, EpisodesWriteTheShowsProgressAndDownloadsOnlyAnExistingRow)
{
    addProgress(QStringLiteral("show"), 1, 1, 500000); // another episode
    ScriptedEngine *engine = makeScreen(QStringLiteral("http://s/e"), QStringLiteral("tv-7-2"),
                                        QStringLiteral("show"), 1, 3);
    screen->start();
    engine->setPlaying(true);
    engine->report(20000, kForty);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto p = storedProgress(QStringLiteral("show"));
            return p && p->episodeNumber == 3 && p->positionMs == 20000;
        },
        3000));
    EXPECT_EQ(storedProgress(QStringLiteral("show"))->seasonNumber, 1);
    EXPECT_EQ(storedPosition(QStringLiteral("tv-7-2")), std::nullopt); // no row made
    screen.reset();
    settle();

    // A download: no show, and no history row unless one exists.
    engine = makeScreen(QStringLiteral("file:///tmp/a.mp4"), QStringLiteral("task-1"));
    screen->start();
    engine->setPlaying(true);
    engine->report(20000, kForty);
    ASSERT_TRUE(ticksRan(2));
    screen.reset();
    settle();
    EXPECT_EQ(storedPosition(QStringLiteral("task-1")), std::nullopt);
}

// With an empty address the screen opens nothing and saves nothing, so the existing row keeps 7000
// though the engine reports 50000.
TEST_F(PlayerRules, NoAddressOpensNothingAndWritesNothing)
{
    addHistory(QStringLiteral("film"), 7000);
    ScriptedEngine *engine = makeScreen(QString());
    EXPECT_TRUE(screen->missingStreamUrl());
    screen->start();
    engine->setPlaying(true);
    engine->report(50000, kForty);
    ASSERT_TRUE(ticksRan(2));
    EXPECT_TRUE(engine->opened.isEmpty());
    screen.reset();
    settle();
    EXPECT_EQ(storedPosition(QStringLiteral("film")), 7000);
}

// The engine's volume runs from 0 to 100; muting sets 0, and unmuting restores the last non-zero
// volume, including one the engine itself reported.
TEST_F(PlayerRules, MuteRemembersTheVolumeOnTheEnginesScale)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    screen->toggleMute();
    EXPECT_EQ(engine->volumeValue, 0);
    EXPECT_TRUE(screen->muted());
    screen->toggleMute();
    EXPECT_EQ(engine->volumeValue, 100);

    engine->setVolume(40); // reported by the engine
    EXPECT_EQ(screen->lastVolume(), 40);
    screen->toggleMute();
    screen->toggleMute();
    EXPECT_EQ(engine->volumeValue, 40);

    // Muted from the start with nothing remembered above 0.
    engine = makeScreen();
    engine->volumeValue = 0;
    screen->start();
    screen->toggleMute();
    EXPECT_EQ(engine->volumeValue, 100);
}

// Holding plays at 2x and releasing returns to the chosen speed; the engine receives each rate
// change, here 1.5, then 2.0, then 1.5.
TEST_F(PlayerRules, HoldPlaysAtDoubleSpeedAndReturns)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    screen->chooseSpeed(1.5);
    EXPECT_EQ(screen->speedText(), "1.5x");
    screen->holdStart();
    EXPECT_EQ(screen->speed(), 2.0);
    EXPECT_TRUE(screen->holdBoost());
    screen->holdEnd();
    EXPECT_EQ(screen->speed(), 1.5);
    EXPECT_FALSE(screen->holdBoost());
    EXPECT_EQ(engine->rates, (QList<double>{1.5, 2.0, 1.5}));

    // At 2x already, a hold changes nothing at its start or end.
    screen->chooseSpeed(2.0);
    engine->rates.clear();
    screen->holdStart();
    screen->holdEnd();
    EXPECT_TRUE(engine->rates.isEmpty());
    EXPECT_EQ(screen->speed(), 2.0);

    // The speed sheet offers four rates, the current one selected.
    const QVariantList options = screen->speedOptions();
    QStringList labels;
    QStringList selected;
    for (const QVariant &o : options) {
        labels << o.toMap().value("label").toString();
        if (o.toMap().value("selected").toBool())
            selected << o.toMap().value("label").toString();
    }
    EXPECT_EQ(labels, (QStringList{"0.5x", "1x", "1.5x", "2x"}));
    EXPECT_EQ(selected, QStringList{"2x"});
}

// A double tap on the left half steps back 5 s and on the right half forward 5 s (x 499 of 1000 is
// left, 500 is right); the step buttons move 5 s back and 10 s forward. Targets stop at 0 and at a
// known duration; with a duration of 0 no upper limit applies.
TEST_F(PlayerRules, SeeksByButtonsAndDoubleTaps)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    const struct
    {
        const char *what;
        qint64 position;
        qint64 duration;
        std::function<void(PlayerScreen &)> act;
        qint64 target;
        const char *notice;
    } cases[] = {
        {"left at 0:03", 3000, kForty, [](PlayerScreen &s) { s.doubleTap(100, 1000); }, 0, "-5s"},
        {"left at 1:00", 60000, kForty, [](PlayerScreen &s) { s.doubleTap(499, 1000); }, 55000,
         "-5s"},
        {"right 2 s before the end", kForty - 2000, kForty,
         [](PlayerScreen &s) { s.doubleTap(500, 1000); }, kForty, "+5s"},
        {"right, duration unknown", 90000, 0, [](PlayerScreen &s) { s.doubleTap(900, 1000); },
         95000, "+5s"},
        {"back 5 at 0:02", 2000, kForty, [](PlayerScreen &s) { s.stepBack(); }, 0, ""},
        {"forward 10", 60000, kForty, [](PlayerScreen &s) { s.stepForward(); }, 70000, ""},
        {"forward 10 near the end", kForty - 3000, kForty, [](PlayerScreen &s) { s.stepForward(); },
         kForty, ""},
        {"forward 10, duration unknown", 60000, 0, [](PlayerScreen &s) { s.stepForward(); }, 70000,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The scripted engine's position and duration are set directly, so each case starts from
        // known figures without playback.
        engine->positionValue = c.position;
        engine->durationValue = c.duration;
        engine->seeks.clear();
        c.act(*screen);
        EXPECT_EQ(engine->seeks, QList<qint64>{c.target});
        // Only double taps show a notice; the step buttons' cases carry an empty one and skip the
        // check.
        if (*c.notice) {
            EXPECT_EQ(screen->seekOverlayText(), QString::fromLatin1(c.notice));
        }
    }
    // The notice goes 700 ms after the last double tap: a second tap 400 ms
    // after the first keeps it until 700 ms after the second. Measured, not
    // slept: a timer may fire late on a busy machine but never much early
    // (coarse timers: 5 %), and one left running from the first tap would
    // clear the notice before the second's time is up.
    QElapsedTimer clock;
    clock.start();
    screen->doubleTap(900, 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.elapsed() >= 400; }, 2000));
    screen->doubleTap(100, 1000);
    const qint64 secondTap = clock.elapsed();
    EXPECT_EQ(screen->seekOverlayText(), "-5s");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->seekOverlayText().isEmpty(); }, 5000));
    EXPECT_GE(clock.elapsed() - secondTap, PlayerScreen::kSeekNoticeMs * 95 / 100);
}

// A stream reports its length and position, and a crafted one can claim any figure.
// Converted unchecked, 1e300 seconds made a negative length: a step forward jumped to 0
// and the desktop's media controls dropped the length.
TEST(PlayerFigures, TimesFromTheStreamStayInRange)
{
    // Seconds from a stream are converted to milliseconds by truncating (1.2349 gives 1234),
    // negatives, infinities and NaN become 0, and huge figures are capped at kMaxMediaMs.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        double seconds;
        qint64 ms;
    } cases[] = {
        {0, 0},
        {1.2349, 1234},
        {5400, 5400000},
        {-3, 0},
        {-1e300, 0},
        {1e300, kMaxMediaMs},
        {9.3e15, kMaxMediaMs},
        {inf, 0},
        {-inf, 0},
        {nan, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(mediaMsFromSeconds(c.seconds), c.ms);
    }
    // The longest video still has a length in microseconds and room for a step forward.
    EXPECT_GT(kMaxMediaMs * 1000 + 10000 * 1000, kMaxMediaMs);
}

// Seek targets given as doubles are rounded to the nearest millisecond (61000.6 gives 61001),
// clamped to the range 0 to kMaxMediaMs, and an infinite or NaN target produces no seek at all.
TEST_F(PlayerRules, SeeksFromOutsideStayInRange)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double positionMs;
        std::vector<qint64> seeks;
    } cases[] = {
        {61000.6, {61001}},
        {-20, {0}},
        {1e300, {kMaxMediaMs}},
        {-1e300, {0}},
        {9.3e18, {kMaxMediaMs}},
        {inf, {}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.positionMs);
        engine->seeks.clear();
        screen->seekTo(c.positionMs);
        // Compared as a vector: Qt's comparison of two empty lists hands memcmp a null
        // pointer, which the undefined-behaviour checker stops at.
        EXPECT_EQ(std::vector<qint64>(engine->seeks.begin(), engine->seeks.end()), c.seeks);
    }
}

// Controls hide after the delay only while playing; while paused the timer still runs out but the
// controls stay shown.
TEST_F(PlayerRules, ControlsHideOnlyWhilePlaying)
{
    ScriptedEngine *engine = makeScreen();
    // A 30 ms delay lets the hiding be observed within a short wait.
    screen->setHideDelayMs(30);
    screen->start();
    EXPECT_TRUE(screen->controlsVisible());
    EXPECT_FALSE(screen->hideTimerActive()); // no timer until the first tap or play/pause

    screen->playPause(); // plays, starts the timer
    EXPECT_TRUE(engine->playingValue);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !screen->controlsVisible(); }, 2000));
    screen->toggleControls();
    EXPECT_TRUE(screen->controlsVisible());
    screen->playPause(); // paused: the controls stay
    ASSERT_TRUE(screen->hideTimerActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !screen->hideTimerActive(); }, 2000));
    EXPECT_TRUE(screen->controlsVisible());
    screen->toggleControls();
    EXPECT_FALSE(screen->controlsVisible());
}

TEST_F(PlayerRules, TrackMenuListsPendsAndAppliesTogether)
{
    ScriptedEngine *engine = makeScreen();
    // The pseudo-only lists hold the "None" and "Auto" entries; each added track is an id, a title
    // and a language.
    PlayerTrackLists lists = PlayerTrackLists::pseudoOnly();
    lists.audio.append({QStringLiteral("1"), QStringLiteral("English"), {}});
    lists.subtitles.append({QStringLiteral("1"), {}, QStringLiteral("fre")});
    lists.subtitles.append({QStringLiteral("2"), {}, {}});
    engine->trackLists = lists;
    engine->audioChoice = QStringLiteral("1");
    screen->start();
    // The screen reads the engine's lists on this signal, so it is emitted after they are set.
    emit engine->tracksChanged();

    ASSERT_TRUE(screen->prepareTrackMenu());
    EXPECT_TRUE(screen->trackTabs());
    auto labels = [](const QVariantList &options) {
        QStringList result;
        for (const QVariant &o : options)
            result << o.toMap().value("label").toString();
        return result;
    };
    auto selected = [](const QVariantList &options) {
        QStringList result;
        for (const QVariant &o : options) {
            if (o.toMap().value("selected").toBool())
                result << o.toMap().value("label").toString();
        }
        return result;
    };
    EXPECT_EQ(labels(screen->audioOptions()), (QStringList{"None", "Auto", "English"}));
    // Subtitle 1 has only a language and shows "FRE"; subtitle 2 has neither title nor language
    // and shows "Sub 2".
    EXPECT_EQ(labels(screen->subtitleOptions()), (QStringList{"None", "Auto", "FRE", "Sub 2"}));
    EXPECT_EQ(selected(screen->audioOptions()), QStringList{"English"});
    EXPECT_EQ(selected(screen->subtitleOptions()), QStringList{"Auto"});

    // Cancel: the pending choice is dropped, nothing reaches the engine.
    screen->choosePendingAudio(QStringLiteral("no"));
    EXPECT_EQ(selected(screen->audioOptions()), QStringList{"None"});
    EXPECT_TRUE(engine->selections.isEmpty());
    ASSERT_TRUE(screen->prepareTrackMenu());
    EXPECT_EQ(selected(screen->audioOptions()), QStringList{"English"});

    // OK applies both, audio first, changed or not.
    screen->choosePendingSubtitle(QStringLiteral("2"));
    // Applying sends both choices, audio then subtitle, even though audio did not change.
    screen->applyTrackChoice();
    EXPECT_EQ(engine->selections, (QStringList{"audio:1", "sub:2"}));

    // Only one list: a section title instead of tabs; none at all: nothing to choose.
    engine->trackLists.subtitles.clear();
    emit engine->tracksChanged();
    ASSERT_TRUE(screen->prepareTrackMenu());
    EXPECT_FALSE(screen->trackTabs());
    EXPECT_EQ(screen->trackSectionTitle(), "Audio");
    // With no lists at all the menu has nothing to offer and prepareTrackMenu returns false.
    engine->trackLists = {};
    emit engine->tracksChanged();
    EXPECT_FALSE(screen->prepareTrackMenu());
}

TEST_F(PlayerRules, KeysActLikeTheControls)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    // The scripted engine keeps reporting 60000 after a seek, so both the Left and the Right step
    // are measured from it: 55000 and 70000.
    engine->positionValue = 60000;
    engine->durationValue = kForty;
    const struct
    {
        Qt::Key key;
        std::function<bool()> done;
    } cases[] = {
        {Qt::Key_Space, [&] { return engine->playingValue; }},
        {Qt::Key_Space, [&] { return !engine->playingValue; }},
        {Qt::Key_Left, [&] { return engine->seeks.last() == 55000; }},
        {Qt::Key_Right, [&] { return engine->seeks.last() == 70000; }},
        {Qt::Key_Down, [&] { return engine->volumeValue == 95; }},
        {Qt::Key_Up, [&] { return engine->volumeValue == 100; }},
        {Qt::Key_Up, [&] { return engine->volumeValue == 100; }}, // at most 100
        {Qt::Key_M, [&] { return engine->volumeValue == 0; }},
        {Qt::Key_M, [&] { return engine->volumeValue == 100; }},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(screen->handleKey(c.key)) << c.key;
        EXPECT_TRUE(c.done()) << c.key;
    }
    // A key with no action returns false so it can be handled elsewhere.
    EXPECT_FALSE(screen->handleKey(Qt::Key_A));
}

// Buffering longer than the stall limit marks the screen as failed; playing again clears that,
// buffering that ends within the limit stops the timer without a failure, and an engine error
// fails the screen at once.
TEST_F(PlayerRules, AStalledOrBrokenStreamEndsInAMessage)
{
    ScriptedEngine *engine = makeScreen();
    // A 50 ms limit lets the stall be reached within the wait.
    screen->setStallLimitMs(50);
    screen->start();
    engine->setBuffering(true);
    EXPECT_TRUE(screen->buffering());
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen->failed(); }, 2000));
    // Data again: playing clears the message.
    engine->setBuffering(false);
    engine->setPlaying(true);
    EXPECT_FALSE(screen->failed());

    // Buffering that ends in time is not a failure.
    engine->setPlaying(false);
    engine->setBuffering(true);
    EXPECT_TRUE(screen->stallTimerActive());
    engine->setBuffering(false);
    EXPECT_FALSE(screen->stallTimerActive());
    EXPECT_FALSE(screen->failed());

    emit engine->failed(QStringLiteral("loading failed"));
    EXPECT_TRUE(screen->failed());
}

TEST_F(PlayerRules, TheStallMessageGoesWhenPlaybackMovesAgain)
{
    // The engine keeps reporting "playing" through a stall, as mpv does while it waits
    // for its cache: only the data flowing again can take the message away.
    const struct
    {
        const char *what;
        std::function<void(ScriptedEngine &)> resume;
    } cases[] = {
        {"the wait for data ends", [](ScriptedEngine &e) { e.setBuffering(false); }},
        {"the position moves on", [](ScriptedEngine &e) { e.report(e.positionValue + 500); }},
    };
    // Each case writes the history row again and builds a fresh screen; the screen is destroyed
    // and its writes settled at the end so the next case starts clean.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        addHistory(QStringLiteral("film"), 0);
        ScriptedEngine *engine = makeScreen();
        screen->setStallLimitMs(50);
        screen->start();
        // The report sets the position the stall is measured from, and the duration.
        engine->report(10000, kForty);
        engine->setPlaying(true);
        engine->setBuffering(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen->failed(); }, 2000));
        ASSERT_TRUE(engine->playingValue);
        // A report from where it stalled proves nothing.
        engine->report(10000);
        EXPECT_TRUE(screen->failed());

        // Either the end of buffering or a position past the stalled one clears the failure.
        c.resume(*engine);
        EXPECT_FALSE(screen->failed());
        // It plays on and keeps its position, with no message and no pause and play.
        engine->setBuffering(false);
        engine->report(30000);
        // Tick saves go on after the stall: 30000 is 20 s past the 10000 reached, more than 15 s.
        EXPECT_TRUE(stored(QStringLiteral("film"), 30000));
        EXPECT_FALSE(screen->failed());
        screen.reset();
        settle();
    }
}

// The value goes to the engine as given, within the same ±0.6 range the colour matrix uses.
TEST_F(PlayerRules, BrightnessGoesToTheEngineAsAnOffset)
{
    ScriptedEngine *engine = makeScreen();
    screen->start();
    screen->setBrightness(0.3);
    EXPECT_DOUBLE_EQ(engine->brightness, 0.3);
    // 5 is clamped to 0.6, on both the screen and the engine.
    screen->setBrightness(5);
    EXPECT_DOUBLE_EQ(screen->brightness(), 0.6);
    EXPECT_DOUBLE_EQ(engine->brightness, 0.6);
}
