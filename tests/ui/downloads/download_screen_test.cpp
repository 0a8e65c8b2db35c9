// The downloads screen: its rows for every state a task can be in, the search,
// the per-row and list-wide operations against a real download service and a
// local file host, the player hand-off, and the screen itself as a user and
// assistive technology find it.
#include "core/download_server.h"
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "app/navigator.h"
#include "app/notices.h"
#include "models/download_task_info.h"
#include "screens/downloads/download_screen.h"
#include "services/auth_storage.h"
#include "services/download_service.h"
#include "support/model_tester_collector.h"
#include "support/recording_notifications.h"
#include "support/ui/accessible_tree.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Fills only the fields the tests read. An empty url becomes a fixed loopback address ending in
// the id, so every task has a distinct, non-empty url. createdAt grows with the id's length: "1"
// gets the base plus 1 and "17000000000001234" gets the base plus 17. Ids of equal length share a
// timestamp.
DownloadTaskInfo makeTask(const QString &id, const QString &title, DownloadStatus status,
                          int progress, const QString &filePath = {},
                          const QString &thumbnailUrl = {}, const QString &url = {})
{
    DownloadTaskInfo task;
    task.id = id;
    task.title = title;
    task.status = status;
    task.progress = progress;
    task.filePath = filePath;
    task.thumbnailUrl = thumbnailUrl;
    task.url = url.isEmpty() ? QStringLiteral("http://127.0.0.1:9/never/") + id : url;
    task.createdAt = 1700000000000 + id.size();
    return task;
}

// Creates the parent folders first, so a file can go straight into a folder that does not exist
// yet. Returns false only when the file cannot be opened for writing. Opening write-only truncates
// an existing file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return true;
}

/// A download service of its own over temporary folders, for one test.
class ServiceWorld
{
public:
    // A temporary folder that could not be made is recorded as a test failure, but construction
    // goes on.
    ServiceWorld() { EXPECT_TRUE(dir.isValid()); }
    ~ServiceWorld()
    {
        // The service has to be gone before the flush below, so that the objects it handed to
        // deferred deletion are among those deleted now.
        service.reset();
        // The transfers' network objects go now, not with a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The support folder holds the list file that start() writes.
    QString supportFolder() const { return dir.path() + QStringLiteral("/support"); }
    // The Kivelo folder inside the downloads folder; the tests look for the service's files here.
    QString kivelo() const { return dir.path() + QStringLiteral("/Downloads/Kivelo"); }
    QString fileIn(const QString &name) const { return kivelo() + QLatin1Char('/') + name; }

    /// Starts the service over a list file holding `tasks` (loaded on `init`).
    DownloadService &start(const DownloadTaskList &tasks = {})
    {
        // One JSON element per task, in the given order. ordered_json keeps each task's keys in
        // the order toJson wrote them.
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const DownloadTaskInfo &task : tasks)
            array.push_back(task.toJson());
        // writeFile makes the support folder too, so this works on the first call.
        EXPECT_TRUE(writeFile(supportFolder() + QStringLiteral("/downloads.json"),
                              QByteArray::fromStdString(array.dump())));
        // The folder the tasks' files were saved in by the earlier run.
        EXPECT_TRUE(QDir().mkpath(kivelo()));
        // Both folders lie inside the test's own temporary folder, so nothing from the user's
        // machine is read or written.
        DownloadServiceOptions options;
        options.supportFolder = supportFolder();
        options.downloadsFolder = dir.path() + QStringLiteral("/Downloads");
        // Calling start again replaces any earlier service. Building the service does not load the
        // list; ListArrivesFromTheLoadTheScreenStarts checks that.
        service = std::make_unique<DownloadService>(options);
        return *service;
    }

    QString enqueue(const QString &title, const QString &url, const QString &thumbnail = {})
    {
        // Blocks until the enqueue finishes. A missing id is recorded as a failure with the title,
        // and an empty string is returned instead.
        const std::optional<QString> id = waitTask(service->enqueueMovieUrl(title, url, thumbnail));
        EXPECT_TRUE(id.has_value()) << title.toStdString();
        return id.value_or(QString());
    }

    // Searches the service's own list, not the screen's. An unknown id gives a default task, so a
    // wait on its progress or status simply keeps waiting.
    DownloadTaskInfo task(const QString &id) const
    {
        for (const DownloadTaskInfo &t : service->tasks()) {
            if (t.id == id)
                return t;
        }
        return {};
    }

    /// The engine's progress notices, without a desktop to show them on (the
    /// process-wide facility until after the service is gone).
    ScopedRecordingNotifications notifications;
    // Declared before service, so the service is destroyed first and the folders outlive its
    // files.
    QTemporaryDir dir;
    std::unique_ptr<DownloadService> service;
};

/// One row of the screen as the view reads it.
struct Shown
{
    QString title;
    bool hasThumbnail;
    // The bar's fill from 0 to 1, as given by ProgressRole; for example, 40 % reads as 0.4.
    double progress;
    QString stateText;
    // The action key, such as "play"; actionName is the label shown for it, such as "Play".
    QString action;
    QString actionName;
    bool fileExists;

    // The defaulted comparison checks every field, progress as an exact double.
    bool operator==(const Shown &) const = default;
    // Lets gtest print a mismatching row as one readable line instead of raw bytes.
    friend void PrintTo(const Shown &s, std::ostream *os)
    {
        *os << '{' << s.title.toStdString() << ", thumb " << s.hasThumbnail << ", " << s.progress
            << ", " << s.stateText.toStdString() << ", " << s.action.toStdString() << '/'
            << s.actionName.toStdString() << ", file " << s.fileExists << '}';
    }
};

// Reads one row through the same roles the view binds to, so a comparison covers what the user
// would see.
Shown shownAt(const DownloadRowsModel &rows, int row)
{
    const QModelIndex i = rows.index(row);
    return {rows.data(i, DownloadRowsModel::TitleRole).toString(),
            rows.data(i, DownloadRowsModel::HasThumbnailRole).toBool(),
            rows.data(i, DownloadRowsModel::ProgressRole).toDouble(),
            rows.data(i, DownloadRowsModel::StateTextRole).toString(),
            rows.data(i, DownloadRowsModel::ActionRole).toString(),
            rows.data(i, DownloadRowsModel::ActionNameRole).toString(),
            rows.data(i, DownloadRowsModel::FileExistsRole).toBool()};
}

// Reads the screen's current rows, so the result reflects any search filter, in display order.
QStringList titlesOf(const DownloadRowsModel &rows)
{
    QStringList titles;
    for (int i = 0; i < rows.rowCount(); ++i)
        titles << rows.data(rows.index(i), DownloadRowsModel::TitleRole).toString();
    return titles;
}

/// The task as the screen last heard of it from the service.
DownloadTaskInfo broadcast(const DownloadScreen &screen, const QString &id)
{
    // Uses allTasks(), the full list, so a task hidden by the search is still found. An absent id
    // gives a default task with progress 0.
    for (const DownloadTaskInfo &task : screen.allTasks()) {
        if (task.id == id)
            return task;
    }
    return {};
}

// Returns -1 when the id has no row, for example while its broadcast has not arrived yet.
int rowOf(const DownloadRowsModel &rows, const QString &id)
{
    for (int i = 0; i < rows.rowCount(); ++i) {
        if (rows.data(rows.index(i), DownloadRowsModel::TaskIdRole).toString() == id)
            return i;
    }
    return -1;
}

// --- a row for each state -----------------------------------------------------

struct StateCase
{
    DownloadStatus status;
    int progress;
    // The expected state line; a downloading task includes its percentage.
    const char *stateText;
    const char *action;
    const char *actionName;
    // The expected bar value; for example, progress 63 gives 0.63, but a completed task gives 1.0
    // whatever its percentage.
    double bar;
};

// Parameterised over StateCase; the rows below are the instances.
class DownloadRowStateTest : public ::testing::TestWithParam<StateCase>
{
};

} // namespace

TEST_P(DownloadRowStateTest, StateLineButtonAndBarFollowTheState)
{
    // Works on the model's static helpers alone, with no model, service or screen built.
    const StateCase c = GetParam();
    DownloadTaskInfo task =
        makeTask(QStringLiteral("1"), QStringLiteral("Film"), c.status, c.progress);
    EXPECT_EQ(DownloadRowsModel::stateText(task), QString::fromUtf8(c.stateText));
    EXPECT_EQ(DownloadRowsModel::action(task), QString::fromUtf8(c.action));
    // The label comes from the action key, so a row's button and its spoken name cannot disagree.
    EXPECT_EQ(DownloadRowsModel::actionName(DownloadRowsModel::action(task)),
              QString::fromUtf8(c.actionName));
    EXPECT_DOUBLE_EQ(DownloadRowsModel::barValue(task), c.bar);
}

// A queued task shares the downloading line and the Pause button; at progress 0 it reads
// "Downloading 0%" with an empty bar.
INSTANTIATE_TEST_SUITE_P(
    States, DownloadRowStateTest,
    ::testing::Values(StateCase{DownloadStatus::completed, 100, "Downloaded", "play", "Play", 1.0},
                      // A finished task's bar is full whatever its last percentage said.
                      StateCase{DownloadStatus::completed, 0, "Downloaded", "play", "Play", 1.0},
                      StateCase{DownloadStatus::paused, 40, "Paused", "resume", "Resume", 0.4},
                      StateCase{DownloadStatus::failed, 63, "Failed", "retry", "Retry", 0.63},
                      StateCase{DownloadStatus::downloading, 42, "Downloading 42%", "pause",
                                "Pause", 0.42},
                      StateCase{DownloadStatus::queued, 0, "Downloading 0%", "pause", "Pause", 0.0},
                      // Nothing runs for it, so it is offered a resume rather than a pause
                      // that could do nothing.
                      StateCase{DownloadStatus::canceled, 7, "Paused", "resume", "Resume", 0.07}));

// --- why a failed task failed ----------------------------------------------------

TEST(DownloadRowFailure, FailedRowsSayWhyInTheirOwnWords)
{
    using Kind = DownloadFailureKind;
    // Each case pairs a status and a failure of {kind, HTTP code} with the expected reason. A code
    // of 0 leaves the "(HTTP …)" part out: serverRefused with 404 gives the code, with 0 it does
    // not.
    const struct
    {
        DownloadStatus status;
        DownloadFailure failure;
        const char *text;
    } cases[] = {
        {DownloadStatus::failed, {Kind::noRoom, 0}, "Not enough space on the disk"},
        {DownloadStatus::failed,
         {Kind::serverRefused, 404},
         "The server refused the file (HTTP 404)"},
        {DownloadStatus::failed, {Kind::serverRefused, 0}, "The server refused the file"},
        {DownloadStatus::failed, {Kind::connectionLost, 0}, "The connection was lost"},
        {DownloadStatus::failed, {Kind::stalled, 0}, "The connection stalled"},
        {DownloadStatus::failed, {Kind::unwritable, 0}, "The file could not be written"},
        {DownloadStatus::failed, {Kind::unreachable, 0}, "The server could not be reached"},
        {DownloadStatus::failed, {Kind::badAddress, 0}, "The address cannot be downloaded"},
        // Failed in a run that kept no reason: the state line alone.
        {DownloadStatus::failed, {}, ""},
        // A reason belongs to a failure only.
        {DownloadStatus::completed, {Kind::noRoom, 0}, ""},
        {DownloadStatus::downloading, {Kind::stalled, 0}, ""},
    };
    // A bare rows model with no screen, watched by a ModelTesterCollector while it is filled and
    // changed.
    DownloadRowsModel rows;
    ModelTesterCollector models(&rows);
    DownloadTaskList tasks;
    for (const auto &c : cases) {
        // Ids "1" through "11" follow the case order, so each task is distinct and row i matches
        // cases[i] below.
        DownloadTaskInfo task =
            makeTask(QString::number(tasks.size() + 1), QStringLiteral("Film"), c.status, 30);
        // The failure is set directly, with the status left as the case gives it, so a reason on a
        // non-failed task is tried as well.
        task.failure = c.failure;
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DownloadRowsModel::failureText(task), QString::fromUtf8(c.text));
        // The state line stays "Failed" whatever the reason; the reason is a separate text.
        if (c.status == DownloadStatus::failed) {
            EXPECT_EQ(DownloadRowsModel::stateText(task), QStringLiteral("Failed"));
        }
        tasks.append(task);
    }
    // Filled once with all eleven tasks, so the role check below also covers data read through the
    // model, not only the static helper.
    rows.setTasks(tasks);
    for (int i = 0; i < rows.rowCount(); ++i) {
        EXPECT_EQ(rows.data(rows.index(i), DownloadRowsModel::FailureTextRole).toString(),
                  QString::fromUtf8(cases[i].text));
    }
    // A task that fails anew announces its new line.
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    // Only the first task's reason changes, from noRoom to stalled; its status stays failed.
    tasks[0].failure = {DownloadFailureKind::stalled, 0};
    rows.setTasks(tasks);
    // Exactly one dataChanged signal: the second setTasks compares against the rows it already has
    // instead of resetting. Argument 2 of the signal is the list of changed roles.
    ASSERT_EQ(changes.count(), 1);
    EXPECT_TRUE(changes[0][2].value<QList<int>>().contains(DownloadRowsModel::FailureTextRole));
}

// --- the controller against a real service --------------------------------------

namespace {

class DownloadScreenTest : public ::testing::Test
{
protected:
    // Notices is process-wide; dismissing it keeps a notice from an earlier test from satisfying
    // shown() here.
    void SetUp() override { Notices::instance()->dismiss(); }
    void TearDown() override
    {
        // The screen goes first, while the service in downloads still exists; the fixture's
        // members are destroyed only after TearDown.
        screen.reset();
        models.finish();
        Notices::instance()->dismiss();
    }

    /// Opens the screen on the world's service and waits for its first list.
    DownloadScreen &open(qsizetype expectedTasks)
    {
        // The service must be set before start(), which is what loads the list.
        screen = std::make_unique<DownloadScreen>();
        screen->setService(downloads.service.get());
        // The rows model is put under check before start(), so its first fill is checked as well.
        models.check(screen->tasks());
        screen->start();
        // Waits up to 10 s for the unfiltered list to reach the expected size. A timeout is only
        // recorded, and the screen is returned anyway.
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return screen->allTasks().size() == expectedTasks; }, 10000))
            << "the screen shows " << screen->allTasks().size() << " tasks";
        return *screen;
    }

    // Declared before downloads, so the service and its transfers are destroyed before the server
    // they talk to.
    DownloadServer server;
    ServiceWorld downloads;
    std::unique_ptr<DownloadScreen> screen;
    // Declared last, so it is destroyed first; TearDown has already finished it.
    ModelTesterCollector models;
};

} // namespace

TEST_F(DownloadScreenTest, RowsShowFinishedPausedFailedAndRunningTasks)
{
    // A real file, so the finished row's FileExistsRole is true; the other tasks' files are never
    // written.
    const QString finishedFile = downloads.fileIn(QStringLiteral("Arrival.mp4"));
    ASSERT_TRUE(writeFile(finishedFile, "video"));
    // Only Arrival and Heat get this thumbnail, so only their rows report hasThumbnail.
    const QString thumb = server.url(QStringLiteral("/thumb.png"));
    downloads.start({
        makeTask(QStringLiteral("1"), QStringLiteral("Arrival"), DownloadStatus::completed, 100,
                 finishedFile, thumb),
        makeTask(QStringLiteral("2"), QStringLiteral("Dune"), DownloadStatus::paused, 40,
                 downloads.fileIn(QStringLiteral("Dune.mp4"))),
        makeTask(QStringLiteral("3"), QStringLiteral("Heat"), DownloadStatus::failed, 63,
                 downloads.fileIn(QStringLiteral("Heat.mp4")), thumb),
    });
    DownloadScreen &s = open(3);
    const DownloadRowsModel &rows = *s.tasks();

    // A transfer that stops partway keeps its task running; the row shows
    // the progress last published.
    const QString running = downloads.enqueue(
        QStringLiteral("Ronin"), server.url(QStringLiteral("/file/100000?stall=50000")));
    // Waits both for the fourth row and for a published progress above zero, so the percentage
    // read next is the one the row shows.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rows.rowCount() == 4 && broadcast(s, running).progress > 0; }, 10000));
    // Read once and reused for both the bar and the text, since the exact stopping percentage is
    // not fixed in advance.
    const int percent = broadcast(s, running).progress;
    EXPECT_EQ(broadcast(s, running).status, DownloadStatus::downloading);

    // Enqueued tasks come after the loaded ones, in list-file order.
    EXPECT_EQ(titlesOf(rows), (QStringList{"Arrival", "Dune", "Heat", "Ronin"}));
    EXPECT_EQ(shownAt(rows, 0), (Shown{"Arrival", true, 1.0, "Downloaded", "play", "Play", true}));
    EXPECT_EQ(shownAt(rows, 1), (Shown{"Dune", false, 0.4, "Paused", "resume", "Resume", false}));
    EXPECT_EQ(shownAt(rows, 2), (Shown{"Heat", true, 0.63, "Failed", "retry", "Retry", false}));
    // The expected row follows from percent: with 37, the bar is 0.37 and the line is "Downloading
    // 37%".
    EXPECT_EQ(shownAt(rows, 3),
              (Shown{"Ronin", false, percent / 100.0,
                     QStringLiteral("Downloading %1%").arg(percent), "pause", "Pause", false}));
    EXPECT_EQ(rows.data(rows.index(0), DownloadRowsModel::ThumbnailUrlRole).toString(), thumb);
    // StatusRole gives the status as its lowercase name, not as a number.
    EXPECT_EQ(rows.data(rows.index(2), DownloadRowsModel::StatusRole).toString(), "failed");
    // empty() is false while any row is shown.
    EXPECT_FALSE(s.empty());

    // Its pause button stops it.
    s.runAction(running);
    // The state line switches only once the service has broadcast the paused task, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownAt(rows, 3).stateText == "Paused"; }, 10000));
    // isRunning asks the service directly, so this shows the transfer stopped, not only the row's
    // text.
    EXPECT_FALSE(downloads.service->isRunning(running));
    server.release();
}

TEST_F(DownloadScreenTest, ProgressUpdatesRowsInPlace)
{
    // One paused task, so its row is fixed at 0 while the new one arrives below it.
    downloads.start({makeTask(QStringLiteral("1"), QStringLiteral("Kept"), DownloadStatus::paused,
                              10, downloads.fileIn(QStringLiteral("Kept.mp4")))});
    DownloadScreen &s = open(1);
    DownloadRowsModel &rows = *s.tasks();
    // The spies start before the enqueue, so every signal from the new task's whole life is
    // counted.
    QSignalSpy resets(&rows, &QAbstractItemModel::modelReset);
    QSignalSpy removals(&rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changes(&rows, &QAbstractItemModel::dataChanged);
    // Stays valid only if row 0 is never removed or reset while the other row changes.
    const QPersistentModelIndex kept(rows.index(0));

    // A steady file publishes its progress many times on its way.
    const QString id = downloads.enqueue(QStringLiteral("Steady"),
                                         server.url(QStringLiteral("/file/400000?rate=400000")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rowOf(rows, id) == 1 && shownAt(rows, 1).stateText == "Downloaded"; }, 15000));
    EXPECT_EQ(resets.count(), 0) << "the list started over";
    EXPECT_EQ(removals.count(), 0);
    // At least three changes across the task's life, with no reset: updates patch the row in
    // place.
    EXPECT_GE(changes.count(), 3) << "queued, downloading, some progress, then finished";
    ASSERT_TRUE(kept.isValid());
    EXPECT_EQ(kept.row(), 0);
    // Argument 0 of each dataChanged signal is its top-left index; every change must concern row
    // 1, never the paused row 0.
    for (const QList<QVariant> &change : changes) {
        EXPECT_EQ(change.at(0).toModelIndex().row(), 1) << "an unchanged row was announced";
    }

    // A task deleted before it removes only its own row.
    s.remove(QStringLiteral("1"));
    // Removing row 0 must shift the finished row up without a reset, and exactly one rowsRemoved
    // signal is sent.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows.rowCount() == 1; }, 5000));
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removals.count(), 1);
    EXPECT_EQ(titlesOf(rows), QStringList{"Steady"});
}

namespace {

// One search case: the query, the titles left in list order, and whether the query counts as
// blank.
struct QueryCase
{
    const char *query;
    QStringList titles; // shown, in list order
    // True for the empty query and for whitespace-only queries; both show every task.
    bool blank;
};

// Gets the service fixture's setup and open() together with a QueryCase parameter.
class DownloadSearchTest : public DownloadScreenTest,
                           public ::testing::WithParamInterface<QueryCase>
{
};

} // namespace

TEST_P(DownloadSearchTest, QueryNarrowsByTitle)
{
    const QueryCase c = GetParam();
    // The four titles cover punctuation, one title inside another ("Night" in "Nightcrawler",
    // "part" in "Apart"), and a capital with an accent.
    downloads.start({
        makeTask(QStringLiteral("1"), QStringLiteral("Night: Part 2?"), DownloadStatus::completed,
                 100),
        makeTask(QStringLiteral("2"), QStringLiteral("Nightcrawler"), DownloadStatus::paused, 5),
        makeTask(QStringLiteral("3"), QStringLiteral("Apart"), DownloadStatus::failed, 9),
        makeTask(QStringLiteral("4"), QStringLiteral("ÉCOLE"), DownloadStatus::paused, 1),
    });
    DownloadScreen &s = open(4);
    // emptyChanged fires only when the result goes from some rows to none; the list starts
    // non-empty, so a miss gives one signal and a hit none.
    QSignalSpy emptied(&s, &DownloadScreen::emptyChanged);
    // The filter applies at once; the checks below run with no wait.
    s.setQuery(QString::fromUtf8(c.query));
    EXPECT_EQ(titlesOf(*s.tasks()), c.titles);
    EXPECT_EQ(s.queryBlank(), c.blank);
    EXPECT_EQ(s.empty(), c.titles.isEmpty());
    EXPECT_EQ(emptied.count(), c.titles.isEmpty() ? 1 : 0);

    // Emptying the field shows every task again.
    s.setQuery(QString());
    EXPECT_EQ(s.tasks()->rowCount(), 4);
    EXPECT_FALSE(s.empty());
}

// Case is folded, accented letters included: "NIGHT" finds both Night titles, and "école" finds
// "ÉCOLE". "crawler " fails because "Nightcrawler" ends right after "crawler". ": p" matches
// across the colon and blank in "Night: Part 2?".
INSTANTIATE_TEST_SUITE_P(
    Queries, DownloadSearchTest,
    ::testing::Values(QueryCase{"", {"Night: Part 2?", "Nightcrawler", "Apart", "ÉCOLE"}, true},
                      QueryCase{"   ", {"Night: Part 2?", "Nightcrawler", "Apart", "ÉCOLE"}, true},
                      QueryCase{"NIGHT", {"Night: Part 2?", "Nightcrawler"}, false},
                      QueryCase{"part", {"Night: Part 2?", "Apart"}, false},
                      // The query is not trimmed: a leading blank must be in the title.
                      QueryCase{" part", {"Night: Part 2?"}, false},
                      QueryCase{"crawler ", {}, false}, QueryCase{"école", {"ÉCOLE"}, false},
                      QueryCase{": p", {"Night: Part 2?"}, false}, QueryCase{"zzz", {}, false}));

TEST_F(DownloadScreenTest, NewTasksJoinTheSearchOnlyWhenTheyMatch)
{
    // One task that the query set below does not match, so the list starts empty.
    downloads.start(
        {makeTask(QStringLiteral("1"), QStringLiteral("Dune"), DownloadStatus::paused, 4)});
    DownloadScreen &s = open(1);
    // The query is set before the new tasks exist; the filter must apply to rows added later too.
    s.setQuery(QStringLiteral("heat"));
    EXPECT_TRUE(s.empty());
    // Heat matches the query and Ronin does not; both still reach the full list, which is why
    // allTasks is what the wait counts.
    downloads.enqueue(QStringLiteral("Heat"), server.url(QStringLiteral("/file/1000")));
    downloads.enqueue(QStringLiteral("Ronin"), server.url(QStringLiteral("/file/1000")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.allTasks().size() == 3; }, 5000));
    EXPECT_EQ(titlesOf(*s.tasks()), QStringList{"Heat"});
    EXPECT_FALSE(s.empty());
}

TEST_F(DownloadScreenTest, ClearHistoryEmptiesTheListAndKeepsTheFiles)
{
    // A finished file and a partial one, both on disk before the service starts.
    const QString finished = downloads.fileIn(QStringLiteral("Arrival.mp4"));
    const QString partial = downloads.fileIn(QStringLiteral("Dune.mp4"));
    ASSERT_TRUE(writeFile(finished, "whole"));
    ASSERT_TRUE(writeFile(partial, "part"));
    downloads.start({
        makeTask(QStringLiteral("1"), QStringLiteral("Arrival"), DownloadStatus::completed, 100,
                 finished),
        makeTask(QStringLiteral("2"), QStringLiteral("Dune"), DownloadStatus::paused, 40, partial),
    });
    DownloadScreen &s = open(2);
    // And one still arriving, whose transfer stops with the clearing.
    const QString running = downloads.enqueue(
        QStringLiteral("Ronin"), server.url(QStringLiteral("/file/100000?stall=30000")));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return s.tasks()->rowCount() == 3 && broadcast(s, running).progress > 0; }, 10000));

    QSignalSpy done(&s, &DownloadScreen::bulkOperationDone);
    // Clearing finishes asynchronously; bulkOperationDone marks its end and fires once.
    s.clearHistory();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1 && s.empty(); }, 10000));
    EXPECT_EQ(s.tasks()->rowCount(), 0);
    // The service's list is empty too, not only the screen's rows.
    EXPECT_TRUE(downloads.service->tasks().isEmpty());
    EXPECT_FALSE(downloads.service->isRunning(running));
    // Every file stays: the finished one, the paused partial one and the partial one left by the
    // running transfer.
    EXPECT_TRUE(QFileInfo::exists(finished));
    EXPECT_TRUE(QFileInfo::exists(partial));
    EXPECT_TRUE(QFileInfo::exists(downloads.fileIn(QStringLiteral("Ronin.mp4"))));
    server.release();
}

TEST_F(DownloadScreenTest, DeleteStopsTheTaskAndDeletesItsFile)
{
    // The finished task's file exists so that its deletion can be seen.
    const QString finished = downloads.fileIn(QStringLiteral("Arrival.mp4"));
    ASSERT_TRUE(writeFile(finished, "whole"));
    downloads.start({makeTask(QStringLiteral("1"), QStringLiteral("Arrival"),
                              DownloadStatus::completed, 100, finished)});
    DownloadScreen &s = open(1);
    const QString running = downloads.enqueue(
        QStringLiteral("Ronin"), server.url(QStringLiteral("/file/100000?stall=30000")));
    // Waits on the service's own view of the task, since the screen's view is not used here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return downloads.task(running).progress > 0; }, 10000));

    // Both removals are issued back to back, without waiting for the first to complete.
    for (const QString &id : {QStringLiteral("1"), running})
        s.remove(id);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.empty(); }, 10000));
    EXPECT_FALSE(downloads.service->isRunning(running));
    // Unlike clearing the history, removing a task deletes its file, both for a finished task and
    // for one stopped mid-transfer.
    EXPECT_FALSE(QFileInfo::exists(finished));
    EXPECT_FALSE(QFileInfo::exists(downloads.fileIn(QStringLiteral("Ronin.mp4"))));
    server.release();
}

TEST_F(DownloadScreenTest, PlayOpensThePlayerOnTheFileOrSaysItIsGone)
{
    // A name with characters that mean something in an address.
    const QString present = downloads.fileIn(QStringLiteral("Night #2 100% é.mkv"));
    ASSERT_TRUE(writeFile(present, "video"));
    const QString gone = downloads.fileIn(QStringLiteral("Gone.mp4"));
    // A long numeric id is passed on as text; historyKey below must equal it character for
    // character.
    downloads.start({
        makeTask(QStringLiteral("17000000000001234"), QStringLiteral("Night #2"),
                 DownloadStatus::completed, 100, present,
                 QStringLiteral("http://images.test/t/p/w342/night.jpg")),
        makeTask(QStringLiteral("2"), QStringLiteral("Gone"), DownloadStatus::completed, 100, gone),
    });
    DownloadScreen &s = open(2);
    const DownloadRowsModel &rows = *s.tasks();
    // FileExistsRole is true only for the task whose file was written.
    EXPECT_TRUE(shownAt(rows, 0).fileExists);
    EXPECT_FALSE(shownAt(rows, 1).fileExists);

    QSignalSpy opened(&s, &DownloadScreen::playerOpened);
    // Navigator is process-wide; the spy sees the one push to the player screen.
    QSignalSpy pushed(Navigator::instance(), &Navigator::requested);
    s.runAction(QStringLiteral("17000000000001234"));
    ASSERT_EQ(opened.count(), 1);
    const QVariantMap inputs = opened.at(0).at(0).toMap();
    EXPECT_EQ(inputs.value("title").toString(), "Night #2");
    EXPECT_EQ(inputs.value("historyKey").toString(), "17000000000001234");
    EXPECT_EQ(inputs.value("artworkUrl").toString(), "http://images.test/t/p/w342/night.jpg");
    // StrictMode rejects an address with unencoded characters, and toLocalFile must give back the
    // exact path.
    const QUrl stream(inputs.value("streamUrl").toString(), QUrl::StrictMode);
    EXPECT_TRUE(stream.isLocalFile()) << inputs.value("streamUrl").toString().toStdString();
    EXPECT_EQ(stream.toLocalFile(), present);
    // A downloaded movie carries no show, season or episode keys into the player.
    EXPECT_FALSE(inputs.contains("showKey"));
    EXPECT_FALSE(inputs.contains("seasonNumber"));
    EXPECT_FALSE(inputs.contains("episodeNumber"));
    ASSERT_EQ(pushed.count(), 1);
    // Argument 0 of the request is the navigation operation and argument 1 the screen's address.
    EXPECT_EQ(pushed.at(0).at(0).value<Navigator::Operation>(), Navigator::Push);
    EXPECT_EQ(pushed.at(0).at(1).toString(), Navigator::screenUrl("PlayerScreen").toString());
    // Opening the player shows no notice.
    EXPECT_FALSE(Notices::instance()->shown());

    // The file went away after the row was drawn: the button finds out.
    ASSERT_TRUE(QFile::remove(present));
    // One task whose file was just removed and one whose file never existed both end in the same
    // notice.
    for (const QString &id : {QStringLiteral("17000000000001234"), QStringLiteral("2")}) {
        // Dismissed before each call, so the second shown() cannot pass because of the first
        // notice.
        Notices::instance()->dismiss();
        s.runAction(id);
        EXPECT_TRUE(Notices::instance()->shown()) << id.toStdString();
        EXPECT_EQ(Notices::instance()->text(), "File not found on disk.");
    }
    // Neither call opens the player or pushes a screen; the counts stay at one each.
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(pushed.count(), 1);
    // The task stays.
    EXPECT_EQ(rows.rowCount(), 2);
}

TEST_F(DownloadScreenTest, RetryRestartsAFailedTask)
{
    // The failed task's url now points at the test server, so a retry can fetch the whole file.
    downloads.start({makeTask(QStringLiteral("1"), QStringLiteral("Heat"), DownloadStatus::failed,
                              63, downloads.fileIn(QStringLiteral("Heat.mp4")), {},
                              server.url(QStringLiteral("/file/5000")))});
    DownloadScreen &s = open(1);
    // On a failed row the action is retry.
    s.runAction(QStringLiteral("1"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return shownAt(*s.tasks(), 0).stateText == "Downloaded"; }, 10000));
    QFile file(downloads.fileIn(QStringLiteral("Heat.mp4")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The saved file matches the server's pattern for 5000 bytes exactly, so the retried transfer
    // wrote the whole file.
    EXPECT_EQ(file.readAll(), DownloadServer::patternBytes(5000));
}

TEST_F(DownloadScreenTest, ForceStopAllThenForceResumeAllRestartsFromZero)
{
    // Reachable on purpose: if resumeAll retried this failed task, the request count below would
    // rise by three.
    const QString failedUrl = server.url(QStringLiteral("/file/100"));
    downloads.start({
        makeTask(QStringLiteral("1"), QStringLiteral("Heat"), DownloadStatus::failed, 63,
                 downloads.fileIn(QStringLiteral("Heat.mp4")), {}, failedUrl),
        makeTask(QStringLiteral("2"), QStringLiteral("Arrival"), DownloadStatus::completed, 100,
                 downloads.fileIn(QStringLiteral("Arrival.mp4"))),
    });
    DownloadScreen &s = open(2);
    // Two distinct paths, so the two transfers are separate requests to the server.
    const QStringList running{
        downloads.enqueue(QStringLiteral("Ronin"),
                          server.url(QStringLiteral("/file/300000/a?rate=150000"))),
        downloads.enqueue(QStringLiteral("Dune"),
                          server.url(QStringLiteral("/file/300000/b?rate=150000"))),
    };
    // Both must have started before they are paused.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return downloads.task(running[0]).progress > 0 &&
                   downloads.task(running[1]).progress > 0;
        },
        10000));

    // Counts both bulk operations: pauseAll gives the first signal, resumeAll the second.
    QSignalSpy done(&s, &DownloadScreen::bulkOperationDone);
    s.pauseAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 1; }, 10000));
    for (const QString &id : running) {
        EXPECT_EQ(downloads.task(id).status, DownloadStatus::paused);
        EXPECT_FALSE(downloads.service->isRunning(id));
    }
    // Rows 2 and 3 are the enqueued tasks, which come after the two loaded ones.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return shownAt(*s.tasks(), 2).stateText == "Paused" &&
                   shownAt(*s.tasks(), 3).stateText == "Paused";
        },
        5000));
    // Taken after the pause, so only requests made by resumeAll are counted against it.
    const int requestsBefore = server.requests();
    QList<DownloadTaskInfo> seen; // the two as each broadcast shows them, in order
    // With the screen as context, the connection ends when the screen is destroyed and the lambda
    // stops using these locals. Only the two paused tasks are recorded.
    QObject::connect(downloads.service.get(), &DownloadService::stream, &s,
                     [&](const DownloadTaskList &tasks) {
                         for (const DownloadTaskInfo &task : tasks) {
                             if (running.contains(task.id))
                                 seen.append(task);
                         }
                     });

    // The paused ones start again from their first byte; the failed one and
    // the finished one are left alone.
    s.resumeAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return done.count() == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return downloads.task(running[0]).status == DownloadStatus::completed &&
                   downloads.task(running[1]).status == DownloadStatus::completed;
        },
        15000));
    // Exactly one new request for each paused task, none for the failed or finished one, and no
    // byte range asked for.
    EXPECT_EQ(server.requests(), requestsBefore + 2);
    EXPECT_FALSE(server.sawRange());
    for (const QString &id : running) {
        // The first broadcast after the paused state must show the task queued at 0 %, not
        // carrying on from its old percentage.
        const auto first = std::find_if(seen.begin(), seen.end(), [&](const DownloadTaskInfo &t) {
            return t.id == id && t.status != DownloadStatus::paused;
        });
        ASSERT_NE(first, seen.end());
        EXPECT_EQ(first->status, DownloadStatus::queued);
        EXPECT_EQ(first->progress, 0) << "not restarted from 0 %";
        // The saved file is named after the task's title, and holds all 300000 pattern bytes.
        QFile file(downloads.fileIn(downloads.task(id).title + QStringLiteral(".mp4")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), DownloadServer::patternBytes(300000));
    }
    EXPECT_EQ(downloads.task(QStringLiteral("1")).status, DownloadStatus::failed);
    EXPECT_EQ(downloads.task(QStringLiteral("2")).status, DownloadStatus::completed);
    // Row 0 is the failed task, which still shows as failed.
    EXPECT_EQ(shownAt(*s.tasks(), 0).stateText, "Failed");
}

TEST_F(DownloadScreenTest, ListArrivesFromTheLoadTheScreenStarts)
{
    // Nothing loaded the list before the screen was opened.
    downloads.start(
        {makeTask(QStringLiteral("1"), QStringLiteral("Dune"), DownloadStatus::paused, 4)});
    // Starting the service did not load the list; the screen's start() is what fills it.
    ASSERT_TRUE(downloads.service->tasks().isEmpty());
    DownloadScreen &s = open(1);
    EXPECT_EQ(titlesOf(*s.tasks()), QStringList{"Dune"});
}

// --- the screen in the application ----------------------------------------------

namespace {

// Matches on the row item's title property and returns the first row found. Returns nullptr when
// no row has the title, which is how the tests see that the search hid a row.
QQuickItem *rowTitled(QQuickItem *screen, const QString &title)
{
    QList<QQuickItem *> rows;
    findAll(screen, QStringLiteral("downloadRow"), rows);
    for (QQuickItem *row : rows) {
        if (row->property("title").toString() == title)
            return row;
    }
    return nullptr;
}

QString textIn(QQuickItem *row, const QString &objectName)
{
    // A null row gives an empty string, so textIn can sit in a wait that begins before the row
    // exists.
    QQuickItem *item = row ? findVisibleItem(row, objectName) : nullptr;
    return item ? item->property("text").toString() : QString();
}

class DownloadScreenUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWorld();
        // Writes a saved session with the username "ana" before each test. The tests then start
        // the app and wait for homeScreen.
        AuthStorage::writeSession(true, {{"username", "ana"}});
    }
    // The default service points into the fixture's downloads member, which is destroyed after
    // TearDown; clearing it first means no screen can reach it afterwards.
    void TearDown() override { DownloadScreen::setDefaultService(nullptr); }

    DownloadServer server;
    ServiceWorld downloads;
};

} // namespace

TEST_F(DownloadScreenUiTest, RowsButtonsAndTextsThroughTheAccessibilityTree)
{
    const QString finishedFile = downloads.fileIn(QStringLiteral("Arrival.mp4"));
    ASSERT_TRUE(writeFile(finishedFile, "video"));
    // A poster address on the test world's origin, where the image can be fetched.
    const QString poster =
        kivelo::test::world().origin + QStringLiteral("/tmdb-images/t/p/w342/arrival.jpg");
    // Markup in a title is shown as written.
    const QString markup = QStringLiteral("<b>Heat</b> & co");
    downloads.start({
        makeTask(QStringLiteral("1"), QStringLiteral("Arrival"), DownloadStatus::completed, 100,
                 finishedFile, poster),
        makeTask(QStringLiteral("2"), QStringLiteral("Dune: Part Two"), DownloadStatus::paused, 40,
                 downloads.fileIn(QStringLiteral("Dune_ Part Two.mp4"))),
        makeTask(QStringLiteral("3"), markup, DownloadStatus::failed, 63,
                 downloads.fileIn(QStringLiteral("Heat.mp4")),
                 kivelo::test::world().origin + QStringLiteral("/tmdb-images/t/p/w342/heat.jpg")),
    });
    // Must be set before AppRun, since the screen reached by navigation takes its service from
    // this default.
    DownloadScreen::setDefaultService(downloads.service.get());

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.click(QStringLiteral("downloadsButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
    // Enqueued after the screen is up, so this row arrives through a broadcast rather than the
    // first load.
    const QString running = downloads.enqueue(
        QStringLiteral("Ronin"), server.url(QStringLiteral("/file/100000?stall=42000")),
        kivelo::test::world().origin + QStringLiteral("/tmdb-images/t/p/w342/ronin.jpg"));
    QQuickItem *screen = app.currentScreen();
    // The screen controller is a child object of the QML screen item.
    const auto *controller = screen->findChild<DownloadScreen *>();
    ASSERT_NE(controller, nullptr);
    // The row shows the progress last published; it stops at 42 %.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return broadcast(*controller, running).progress >= 39; }, 10000));
    const QString runningText =
        QStringLiteral("Downloading %1%").arg(broadcast(*controller, running).progress);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return textIn(rowTitled(screen, QStringLiteral("Ronin")),
                          QStringLiteral("downloadState")) == runningText;
        },
        5000));

    // Each row's texts, its picture only with a thumbnail, its buttons.
    struct Expected
    {
        QString title, state, actionName;
        bool picture;
    };
    // Ronin has a picture because its enqueue carried a thumbnail; Dune's task has none.
    for (const Expected &e : {Expected{"Arrival", "Downloaded", "Play", true},
                              Expected{"Dune: Part Two", "Paused", "Resume", false},
                              Expected{markup, "Failed", "Retry", true},
                              Expected{"Ronin", runningText, "Pause", true}}) {
        QQuickItem *row = rowTitled(screen, e.title);
        ASSERT_NE(row, nullptr) << e.title.toStdString();
        EXPECT_EQ(textIn(row, QStringLiteral("downloadTitle")), e.title);
        EXPECT_EQ(textIn(row, QStringLiteral("downloadState")), e.state);
        EXPECT_EQ(findVisibleItem(row, QStringLiteral("downloadThumbnail")) != nullptr, e.picture)
            << e.title.toStdString();
        QQuickItem *action = findVisibleItem(row, QStringLiteral("downloadActionButton"));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->property("tip").toString(), e.actionName);
        QQuickItem *title = findVisibleItem(row, QStringLiteral("downloadTitle"));
        // A textFormat of 0 is Qt::PlainText, so the markup title is shown as literal characters.
        EXPECT_EQ(title->property("textFormat").toInt(), 0) << "not plain text";
    }

    // Read from the accessibility tree, as assistive technology finds the window.
    const QList<AccessibleNode> nodes = accessibleTree(app.window());
    for (const QString &name :
         {QStringLiteral("Force stop all"), QStringLiteral("Force resume all"),
          QStringLiteral("Clear history"), QStringLiteral("Back")})
        EXPECT_EQ(countOf(nodes, QAccessible::Button, name), 1)
            << name.toStdString() << dump(nodes);
    for (const QString &text :
         {QStringLiteral("Downloads"), QStringLiteral("Arrival"), QStringLiteral("Downloaded"),
          QStringLiteral("Paused"), QStringLiteral("Failed"), runningText, markup})
        EXPECT_GE(countOf(nodes, QAccessible::StaticText, text), 1)
            << text.toStdString() << dump(nodes);
    for (const QString &name : {QStringLiteral("Play"), QStringLiteral("Resume"),
                                QStringLiteral("Retry"), QStringLiteral("Pause")})
        EXPECT_EQ(countOf(nodes, QAccessible::Button, name), 1)
            << name.toStdString() << dump(nodes);
    // Four Delete buttons, one per row; the action buttons each appear once because every row is
    // in a different state.
    EXPECT_EQ(countOf(nodes, QAccessible::Button, QStringLiteral("Delete")), 4) << dump(nodes);
    EXPECT_EQ(countOf(nodes, QAccessible::EditableText, QStringLiteral("Search downloads")), 1)
        << dump(nodes);

    // The pictures arrive (the failed-to-load box would do too, but the
    // devserver draws them).
    QList<QQuickItem *> pictures;
    findAll(screen, QStringLiteral("downloadThumbnail"), pictures);
    // Three pictures, for Arrival, Heat and Ronin.
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return std::all_of(pictures.begin(), pictures.end(), [](QQuickItem *p) {
                return p->property("status").toInt() == 1; // Image.Ready
            });
        },
        10000));
    saveShot(app.window(), QStringLiteral("downloads"));

    // Search: typing narrows, the cross empties the field and shows all.
    app.type(QStringLiteral("downloadSearchField"), QStringLiteral("dune"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowTitled(screen, "Arrival") == nullptr; }, 5000));
    EXPECT_NE(rowTitled(screen, QStringLiteral("Dune: Part Two")), nullptr);
    app.click(QStringLiteral("clearSearchButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowTitled(screen, "Arrival") != nullptr; }, 5000));
    // The clear button disappears once the field is empty.
    EXPECT_EQ(app.find(QStringLiteral("clearSearchButton")), nullptr);
    app.type(QStringLiteral("downloadSearchField"), QStringLiteral("zzz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find("downloadsEmpty") != nullptr; }, 5000));
    // A search that finds nothing shows the same empty text as an empty list, and the
    // clear-history button stays.
    EXPECT_EQ(app.need(QStringLiteral("downloadsEmpty"))->property("text").toString(),
              "No downloads yet.");
    EXPECT_NE(app.find(QStringLiteral("clearHistoryButton")), nullptr);
    app.click(QStringLiteral("clearSearchButton"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return rowTitled(screen, "Arrival") != nullptr; }, 5000));

    // A finished file whose file went away says so at the bottom.
    ASSERT_TRUE(QFile::remove(finishedFile));
    app.click(findVisibleItem(rowTitled(screen, QStringLiteral("Arrival")),
                              QStringLiteral("downloadActionButton")));
    EXPECT_TRUE(QTest::qWaitFor([] { return Notices::instance()->shown(); }, 3000));
    EXPECT_EQ(Notices::instance()->text(), "File not found on disk.");
    // The failed play keeps the user on the downloads screen.
    EXPECT_EQ(app.currentScreenName(), "downloadScreen");

    // The pause button of the running row stops it.
    app.click(findVisibleItem(rowTitled(screen, QStringLiteral("Ronin")),
                              QStringLiteral("downloadActionButton")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return textIn(rowTitled(screen, QStringLiteral("Ronin")),
                          QStringLiteral("downloadState")) == QLatin1String("Paused");
        },
        10000));

    // "Clear history" empties the list at once and keeps the files.
    app.click(QStringLiteral("clearHistoryButton"));
    // The empty state appears once the list is cleared, while the stopped transfer's partial file
    // stays on disk.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.find("downloadsEmpty") != nullptr; }, 10000));
    EXPECT_TRUE(QFileInfo::exists(downloads.fileIn(QStringLiteral("Ronin.mp4"))));
    server.release();
}

TEST_F(DownloadScreenUiTest, FailedRowSaysWhyUnderFailed)
{
    // One failure from an earlier run, kept in the list file, one without a
    // reason (a file from before reasons were kept), and one that fails now.
    DownloadTaskInfo full =
        makeTask(QStringLiteral("1"), QStringLiteral("Arrival"), DownloadStatus::failed, 12,
                 downloads.fileIn(QStringLiteral("Arrival.mp4")));
    // A failure kept in the list file: noRoom with no HTTP code.
    full.failure = {DownloadFailureKind::noRoom, 0};
    downloads.start(
        {full, makeTask(QStringLiteral("2"), QStringLiteral("Dune"), DownloadStatus::failed, 40,
                        downloads.fileIn(QStringLiteral("Dune.mp4")))});
    // Set before AppRun, as the screen opened through navigation takes this service.
    DownloadScreen::setDefaultService(downloads.service.get());

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.click(QStringLiteral("downloadsButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
    QQuickItem *screen = app.currentScreen();
    // A task that fails on its first request, with the failure happening while the screen is open.
    const QString refused = downloads.enqueue(
        QStringLiteral("Heat"), server.url(QStringLiteral("/file/3000?fail_first=1")));
    // Waits for both the service's failed status and the row's reason, which arrives with a later
    // broadcast.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return downloads.task(refused).status == DownloadStatus::failed &&
                   !textIn(rowTitled(screen, QStringLiteral("Heat")),
                           QStringLiteral("downloadFailure"))
                        .isEmpty();
        },
        10000));

    struct Expected
    {
        QString title, reason;
    };
    // Dune has no reason, so its row shows only "Failed" and an empty reason text.
    for (const Expected &e :
         {Expected{"Arrival", "Not enough space on the disk"}, Expected{"Dune", ""},
          Expected{"Heat", "The server refused the file (HTTP 503)"}}) {
        SCOPED_TRACE(e.title.toStdString());
        QQuickItem *row = rowTitled(screen, e.title);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(textIn(row, QStringLiteral("downloadState")), "Failed");
        EXPECT_EQ(textIn(row, QStringLiteral("downloadFailure")), e.reason);
        // Without a reason there is no line whose position needs checking.
        if (e.reason.isEmpty())
            continue;
        // Under the state line (once the row has laid out the line it just
        // gained), as plain text.
        QQuickItem *state = findVisibleItem(row, QStringLiteral("downloadState"));
        QQuickItem *reason = findVisibleItem(row, QStringLiteral("downloadFailure"));
        // Positions are read in scene coordinates on every poll, since the row may still be laying
        // out the new line.
        const auto top = [&] { return reason->mapToScene({0, 0}).y(); };
        const auto stateBottom = [&] { return state->mapToScene({0, state->height()}).y(); };
        EXPECT_TRUE(QTest::qWaitFor([&] { return top() >= stateBottom(); }, 5000))
            << top() << " above " << stateBottom();
        // The reason is plain text, like the title.
        EXPECT_EQ(reason->property("textFormat").toInt(), Qt::PlainText);
    }
    const QList<AccessibleNode> nodes = accessibleTree(app.window());
    // Each reason appears exactly once as static text in the accessibility tree.
    for (const QString &text : {QStringLiteral("Not enough space on the disk"),
                                QStringLiteral("The server refused the file (HTTP 503)")})
        EXPECT_EQ(countOf(nodes, QAccessible::StaticText, text), 1)
            << text.toStdString() << dump(nodes);
    saveShot(app.window(), QStringLiteral("downloads-failed"));

    // Retried, it goes through, and the reason goes with the failure.
    app.click(findVisibleItem(rowTitled(screen, QStringLiteral("Heat")),
                              QStringLiteral("downloadActionButton")));
    // The retry succeeds, which the state line shows as "Downloaded".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return textIn(rowTitled(screen, QStringLiteral("Heat")),
                          QStringLiteral("downloadState")) == QLatin1String("Downloaded");
        },
        10000));
    // The reason disappears once the task is no longer failed.
    EXPECT_EQ(textIn(rowTitled(screen, QStringLiteral("Heat")), QStringLiteral("downloadFailure")),
              "");
}

TEST_F(DownloadScreenUiTest, PlayingAFinishedFileOpensThePlayer)
{
    const QString file = downloads.fileIn(QStringLiteral("Arrival.mp4"));
    // The content is not a real video; the test checks only the hand-off to the player.
    ASSERT_TRUE(writeFile(file, "not really a video"));
    downloads.start({makeTask(QStringLiteral("1"), QStringLiteral("Arrival"),
                              DownloadStatus::completed, 100, file)});
    DownloadScreen::setDefaultService(downloads.service.get());

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.click(QStringLiteral("downloadsButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
    QQuickItem *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (row = rowTitled(app.currentScreen(), QStringLiteral("Arrival"))); }, 5000));
    app.click(findVisibleItem(row, QStringLiteral("downloadActionButton")));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("playerScreen")));
    QQuickItem *player = app.currentScreen();
    EXPECT_EQ(player->property("title").toString(), "Arrival");
    // streamUrl is a local-file address that maps back to the exact path of the file.
    EXPECT_EQ(QUrl(player->property("streamUrl").toString()).toLocalFile(), file);
    EXPECT_EQ(player->property("historyKey").toString(), "1");
    // A movie opened from the downloads screen gives the player an empty showKey.
    EXPECT_EQ(player->property("showKey").toString(), "");
}
