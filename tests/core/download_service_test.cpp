// The download engine against a local file host: files that arrive whole,
// pause, resume and delete, every way a transfer can fail, requests still
// connecting, the publication rule and the notices it drives.
#include "common/errors.h"
#include "download_printers.h"
#include "download_server.h"
#include "models/download_task_info.h"
#include "platform/platform.h"
#include "raw_server.h"
#include "services/download_notifier.h"
#include "services/download_service.h"
#include "support/file_bytes.h"
#include "support/loopback_listener.h"
#include "support/qt_printers.h"
#include "support/recording_notifications.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using kivelo::DownloadNotifier;
using kivelo::DownloadService;
using kivelo::DownloadStatus;
using kivelo::DownloadTaskInfo;
using kivelo::DownloadTaskList;
using kivelo::test::closedPort;
using kivelo::test::DownloadServer;
using kivelo::test::readAll;
using kivelo::test::waitTask;

namespace {

bool existsOnDisk(const QString &path)
{
    // QFileInfo::exists follows a symbolic link, so a link to nowhere would read as absent; asking
    // isSymLink as well makes anything that holds the name count, a dangling link included.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

/// Reads a named pipe on a thread of its own, from when it is told to or
/// once its patience runs out, until the writer closes the pipe.
class PipeReader
{
public:
    // The thread starts at once, but it only waits in run() until start() is called or the
    // patience has passed. It uses m_lock, m_wake and m_go as soon as it runs, so m_thread must
    // stay the last member declared: members are built in declaration order, and the thread must
    // not start before the others exist.
    PipeReader(int fd, std::chrono::seconds patience)
        : m_thread([this, fd, patience] { run(fd, patience); })
    {
    }
    // A std::thread still joinable when destroyed ends the process, so the destructor goes through
    // take(), which wakes the thread and joins it.
    ~PipeReader() { take(); }

    void start()
    {
        {
            // m_go is set under the lock that the waiting thread's predicate reads it under;
            // setting it without the lock could let the wake-up fall between the predicate check
            // and the wait, so it would be missed.
            const std::lock_guard lock(m_lock);
            m_go = true;
        }
        // The notice is sent after the lock is released, so the woken thread does not block again
        // at once on the lock.
        m_wake.notify_all();
    }
    /// Everything read, once the writer has closed the pipe.
    QByteArray take()
    {
        // Calling start() first means a take() made without an earlier start() does not sit out
        // the whole patience before reading begins.
        start();
        // The check makes a second take() harmless: the test calls take() itself and the
        // destructor calls it again, and the second call just returns the same bytes.
        if (m_thread.joinable())
            m_thread.join();
        // Returned only after the join, so the thread no longer appends to m_bytes while the copy
        // is made.
        return m_bytes;
    }

private:
    // Runs on the reader's thread: it waits to be told, then reads until end of file, a poll error
    // or a 60-second cap, keeping every byte in m_bytes.
    void run(int fd, std::chrono::seconds patience)
    {
        {
            std::unique_lock lock(m_lock);
            // wait_for with a predicate returns when m_go is true or when the patience runs out,
            // and reading begins either way. A test that never gets as far as start() still drains
            // the pipe, so the writer on the other side cannot stay blocked for ever.
            m_wake.wait_for(lock, patience, [this] { return m_go; });
        }
        // A bound on the reading itself, so a writer that never closes its end cannot keep the
        // join in take() waiting without end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char buffer[65536];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{fd, POLLIN, 0};
            // Waits up to a second for data. The descriptor is non-blocking, so when nothing has
            // come the read below returns -1, which is neither end nor data, and the loop just
            // goes round again until the deadline.
            if (::poll(&ready, 1, 1000) < 0)
                return;
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            // On a pipe, a read of zero bytes means no writer holds it open any more: the transfer
            // has closed the file, so the body is whole.
            if (n == 0)
                return; // the writer closed it
            if (n > 0)
                m_bytes.append(buffer, n);
        }
    }

    // Guards m_go between start() and the waiting thread.
    std::mutex m_lock;
    std::condition_variable m_wake;
    // Becomes true once reading may begin; only read or written under m_lock.
    bool m_go = false;
    // Written only by the reader's thread; take() reads it after the join.
    QByteArray m_bytes;
    // Must remain the last member; see the constructor.
    std::thread m_thread;
};

// Fixture that builds a service over a temporary folder and a local file host, and records every
// list the service broadcasts together with the time it arrived.
class DownloadServiceTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs before the members are destroyed: the service goes first, and then the objects it
    // queued for deferred deletion are deleted while the host and the notification recorder still
    // exist.
    void TearDown() override
    {
        // Resetting here rather than leaving it to member destruction lets the next line flush the
        // deletions that destroying the service queued.
        service.reset();
        // The transfers' network objects go now, not with a later test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString supportFolder() const { return dir.path() + QStringLiteral("/support"); }
    QString listFile() const { return supportFolder() + QStringLiteral("/downloads.json"); }
    // The folder the service makes under the downloads folder that start() passes; the expected
    // file paths in the tests are built from it.
    QString kivelo() const { return dir.path() + QStringLiteral("/Downloads/Kivelo"); }

    // Replaces any earlier service, so one test can restart it. The two folders are always set
    // here, so callers fill in only the options their case is about; broadcasts are not cleared,
    // so a restarted service adds to the same record.
    DownloadService &start(kivelo::DownloadServiceOptions options = {})
    {
        options.supportFolder = supportFolder();
        options.downloadsFolder = dir.path() + QStringLiteral("/Downloads");
        service = std::make_unique<DownloadService>(options);
        // Connected before init() so that the broadcast made by init is recorded as well.
        QObject::connect(service.get(), &DownloadService::stream,
                         [this](const DownloadTaskList &tasks) {
                             broadcasts.append(tasks);
                             // Milliseconds since the clock started, kept at the same index as the
                             // list in broadcasts; the timing test reads the gaps between them.
                             broadcastAt.append(clock.elapsed());
                         });
        clock.start();
        // init() is awaited here, so tasks() already holds the loaded list when start() returns.
        waitTask(service->init());
        return *service;
    }

    /// Starts over a list file holding `tasks`.
    DownloadService &startWith(const DownloadTaskList &tasks,
                               kivelo::DownloadServiceOptions options = {})
    {
        // ordered_json keeps each task's keys in the order toJson gives them, so the file reads as
        // one the service itself would write.
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const DownloadTaskInfo &task : tasks)
            array.push_back(task.toJson());
        // EXPECT rather than ASSERT: gtest's ASSERT macros return from the function and so can
        // only be used in functions that return void, and this one returns a reference.
        EXPECT_TRUE(QDir().mkpath(supportFolder()));
        QFile file(listFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Written as a whole before start(), so the service reads exactly these tasks at init().
        file.write(QByteArray::fromStdString(array.dump()));
        file.close();
        return start(options);
    }

    std::optional<QString> enqueue(const QString &title, const QString &url,
                                   const QString &thumbnail = {})
    {
        // Gives nullopt when the service refuses the request, as for an empty address or a title
        // that already has a task.
        return waitTask(service->enqueueMovieUrl(title, url, thumbnail));
    }

    QString enqueueOk(const QString &title, const QString &url)
    {
        // A refusal is recorded as a test failure naming the title, and an empty id is returned so
        // that the test can go on.
        const std::optional<QString> id = enqueue(title, url);
        EXPECT_TRUE(id.has_value()) << title.toStdString();
        return id.value_or(QString());
    }

    // Looks the id up in the service's current list; an id that is not there, such as one just
    // cancelled, gives a default-built task.
    DownloadTaskInfo task(const QString &id) const
    {
        for (const DownloadTaskInfo &t : service->tasks()) {
            if (t.id == id)
                return t;
        }
        return {};
    }

    bool waitFor(const std::function<bool()> &condition, int ms = 10000)
    {
        // QTest::qWaitFor keeps processing events, so queued broadcasts and network replies are
        // delivered while it waits; it returns the condition's last value, so false means the time
        // ran out.
        return QTest::qWaitFor(condition, ms);
    }
    /// Waits until `id` has `status`, its transfer has ended and listeners
    /// were told: the list is broadcast after the step that changed it, so
    /// until then broadcasts of that step may still be on their way.
    bool waitStatus(const QString &id, DownloadStatus status, int ms = 10000)
    {
        return waitFor(
            [&] {
                // Three checks, because the status changes before the transfer is torn down and
                // before the queued broadcast of that change arrives; any one of them alone could
                // still be followed by a late broadcast.
                return task(id).status == status && !service->isRunning(id) &&
                       lastBroadcastStatus(id) == status;
            },
            ms);
    }

    DownloadTaskInfo lastBroadcast(const QString &id) const
    {
        // With no broadcast yet, value(-1) gives an empty list, so the result is a default task
        // and not an out-of-range read.
        for (const DownloadTaskInfo &t : broadcasts.value(broadcasts.size() - 1)) {
            if (t.id == id)
                return t;
        }
        return {};
    }

    // Unlike lastBroadcast, this tells "nothing broadcast yet" or "not in the last list" apart
    // from a real status by giving nullopt.
    std::optional<DownloadStatus> lastBroadcastStatus(const QString &id) const
    {
        if (broadcasts.isEmpty())
            return std::nullopt;
        for (const DownloadTaskInfo &t : broadcasts.last()) {
            if (t.id == id)
                return t.status;
        }
        return std::nullopt;
    }

    /// The list as saved, waiting until the saves in flight settle on `expected`.
    bool waitSaved(const std::function<bool(const nlohmann::json &)> &expected)
    {
        // Each try reads the file again, so the wait ends only once the file on disk matches.
        return waitFor([&] {
            try {
                // A parse error, as while no list has been written yet, counts as not yet matching
                // rather than failing the test.
                return expected(nlohmann::json::parse(readAll(listFile()).toStdString()));
            } catch (...) {
                return false;
            }
        });
    }

    /// Progress values of `id` in the broadcasts made while it was downloading.
    QList<int> publishedProgress(const QString &id) const
    {
        // Covers every broadcast recorded in the test, across restarts of the service too, and
        // keeps duplicates, so one entry stands for each publication made while downloading.
        QList<int> values;
        for (const DownloadTaskList &list : broadcasts) {
            for (const DownloadTaskInfo &t : list) {
                if (t.id == id && t.status == DownloadStatus::downloading)
                    values.append(t.progress);
            }
        }
        return values;
    }

    QTemporaryDir dir;
    // Declared before service, so the host outlives the service and its transfers.
    DownloadServer server;
    /// What the engine asks of the notification facility (the process-wide
    /// one until after the service is gone).
    kivelo::test::ScopedRecordingNotifications notices;
    // Held by pointer so that start() can replace it and TearDown can destroy it early.
    std::unique_ptr<DownloadService> service;
    // One entry per stream emission, in the order they arrived.
    QList<DownloadTaskList> broadcasts;
    QList<qint64> broadcastAt;
    // Started by start(), so broadcastAt counts from the latest service's start.
    QElapsedTimer clock;
};

TEST_F(DownloadServiceTest, FileArrivesWholeUnderItsSanitizedName)
{
    start();
    // ':' and '?' are not allowed in file names and become '_'; the extension comes from the
    // address path, and the query after it is not part of it.
    const QString id = enqueueOk(QStringLiteral("Night: Part 2?"),
                                 server.url(QStringLiteral("/file/300000/night.mkv?x=1")));
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));

    const DownloadTaskInfo done = task(id);
    // The file name is the cleaned title, while the title itself is kept unchanged.
    EXPECT_EQ(done.filePath, kivelo() + QStringLiteral("/Night_ Part 2_.mkv"));
    EXPECT_EQ(readAll(done.filePath), DownloadServer::patternBytes(300000));
    EXPECT_EQ(done.progress, 100);
    EXPECT_EQ(done.totalBytes, 300000);
    EXPECT_EQ(done.downloadedBytes, 300000);
    EXPECT_EQ(done.title, QStringLiteral("Night: Part 2?"));
    EXPECT_GT(done.createdAt, 0);
    // An id starts with the digits of its creation time, so its first eight digits match those of
    // createdAt.
    EXPECT_TRUE(done.id.startsWith(QString::number(done.createdAt).left(8)));

    // Saved and broadcast as completed; the notice is gone.
    EXPECT_TRUE(waitSaved([&](const nlohmann::json &list) {
        return list.size() == 1 && list[0]["status"] == "completed";
    }));
    EXPECT_TRUE(waitFor([&] {
        return !broadcasts.isEmpty() && broadcasts.last().size() == 1 &&
               broadcasts.last()[0].status == DownloadStatus::completed;
    }));
    // _hashId maps a task id to the notification id; "removed" records the ids taken down,
    // "visible" those still shown.
    EXPECT_TRUE(notices->removed.contains(DownloadNotifier::_hashId(id)));
    EXPECT_FALSE(notices->visible.contains(DownloadNotifier::_hashId(id)));
}

TEST_F(DownloadServiceTest, BroadcastsComeAfterTheStepThatSentThem)
{
    start();
    // The list loaded by init() is broadcast from the event loop, so it is waited for rather than
    // read at once.
    waitFor([&] { return broadcasts.size() == 1; });
    ASSERT_EQ(broadcasts.size(), 1) << "init broadcasts the loaded list";
    EXPECT_TRUE(broadcasts[0].isEmpty());
    const int before = broadcasts.size();
    // _emit only queues the broadcast; the unchanged count on the next line shows that nothing is
    // delivered inside the call.
    service->_emit();
    EXPECT_EQ(broadcasts.size(), before) << "delivered from the event loop, not at once";
    EXPECT_TRUE(waitFor([&] { return broadcasts.size() == before + 1; }));
}

TEST_F(DownloadServiceTest, AddressesWithoutExtensionOrWithAForeignOneGiveMp4)
{
    start();
    // A path with no extension at all falls back to ".mp4".
    const QString plain = enqueueOk(QStringLiteral("Heat"), server.url(QStringLiteral("/file/10")));
    // ".exe" is not a video container, so it falls back to ".mp4" too, as the next checks show.
    const QString exe =
        enqueueOk(QStringLiteral("Alien"), server.url(QStringLiteral("/file/10/setup.exe")));
    ASSERT_TRUE(waitStatus(plain, DownloadStatus::completed));
    ASSERT_TRUE(waitStatus(exe, DownloadStatus::completed));
    EXPECT_EQ(task(plain).filePath, kivelo() + QStringLiteral("/Heat.mp4"));
    EXPECT_EQ(task(exe).filePath, kivelo() + QStringLiteral("/Alien.mp4"));
}

TEST_F(DownloadServiceTest, EmptyAddressIsRefused)
{
    start();
    // An empty address and one of blanks only are both refused.
    for (const QString &url : {QString(), QStringLiteral("   ")}) {
        EXPECT_EQ(enqueue(QStringLiteral("No link"), url), std::nullopt);
    }
    // A refused request leaves no task behind.
    EXPECT_TRUE(service->tasks().isEmpty());
}

TEST_F(DownloadServiceTest, SameTitleIsRefusedInEveryState)
{
    // Tasks an earlier run saved, one in each state.
    DownloadTaskList saved;
    const QList<DownloadStatus> states = {DownloadStatus::queued, DownloadStatus::downloading,
                                          DownloadStatus::paused, DownloadStatus::completed,
                                          DownloadStatus::failed, DownloadStatus::canceled};
    for (const DownloadStatus status : states) {
        DownloadTaskInfo t;
        // Each saved title is the status's own name, such as "completed", so the trace says which
        // state is checked.
        t.title = kivelo::downloadStatusName(status);
        t.id = QStringLiteral("id-") + t.title;
        t.url = server.url(QStringLiteral("/file/10"));
        t.filePath = kivelo() + QLatin1Char('/') + t.title + QStringLiteral(".mp4");
        t.status = status;
        saved.append(t);
    }
    startWith(saved);
    for (const DownloadTaskInfo &t : saved) {
        SCOPED_TRACE(t.title.toStdString());
        // A different address does not matter: the title alone decides, in every state, failed and
        // canceled included.
        EXPECT_EQ(enqueue(t.title, server.url(QStringLiteral("/file/10/x.mp4"))), std::nullopt);
    }
    // And one whose transfer is running right now (held at the server).
    const QString running =
        enqueueOk(QStringLiteral("Running"), server.url(QStringLiteral("/file/10?hold=1")));
    // One held request means the transfer is underway but no body has arrived.
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 1; }));
    EXPECT_EQ(enqueue(QStringLiteral("Running"), server.url(QStringLiteral("/file/10"))),
              std::nullopt);
    // Exactly one task more than loaded: none of the refused requests added one.
    EXPECT_EQ(service->tasks().size(), saved.size() + 1);

    // Once deleted, the title can be queued again.
    waitTask(service->cancel(QStringLiteral("id-completed")));
    // Cancelling removes the task, and with it the title's claim, so the same title is accepted
    // again.
    EXPECT_TRUE(enqueue(QStringLiteral("completed"), server.url(QStringLiteral("/file/10"))));
    // Lets the held request finish, so it does not outlast the test.
    server.release();
}

TEST_F(DownloadServiceTest, TitleWithATaskIsRefusedWhateverFileItTook)
{
    // Tasks that took the second name because a file of the first one was on
    // disk then; that file is gone now, so the first name is free again.
    DownloadTaskList saved;
    const QList<DownloadStatus> states = {DownloadStatus::queued, DownloadStatus::downloading,
                                          DownloadStatus::paused, DownloadStatus::completed,
                                          DownloadStatus::failed, DownloadStatus::canceled};
    for (const DownloadStatus status : states) {
        DownloadTaskInfo t;
        t.title = QStringLiteral("Moved ") + kivelo::downloadStatusName(status);
        t.id = QStringLiteral("id-") + kivelo::downloadStatusName(status);
        t.url = server.url(QStringLiteral("/file/10"));
        // Each task holds the " (2)" name, as if the plain name had been taken on disk when it was
        // queued.
        t.filePath = kivelo() + QLatin1Char('/') + t.title + QStringLiteral(" (2).mp4");
        t.status = status;
        saved.append(t);
    }
    startWith(saved);
    for (const DownloadTaskInfo &t : saved) {
        SCOPED_TRACE(t.title.toStdString());
        // The plain name is free on disk, so a refusal can only come from the title matching a
        // task, not from a file in the way.
        ASSERT_FALSE(QFileInfo::exists(kivelo() + QLatin1Char('/') + t.title + ".mp4"));
        EXPECT_EQ(enqueue(t.title, server.url(QStringLiteral("/file/10"))), std::nullopt);
    }
    // None of the refused requests added a task.
    EXPECT_EQ(service->tasks().size(), saved.size());

    // The same road in one run: the file kept by "Clear history" makes the
    // next task take "Dune (2).mp4"; once the user deletes that old file,
    // the title still has its task.
    const QString first =
        enqueueOk(QStringLiteral("Dune"), server.url(QStringLiteral("/file/1000")));
    ASSERT_TRUE(waitStatus(first, DownloadStatus::completed));
    // Clear history drops every task but keeps their files, so "Dune.mp4" stays on disk.
    waitTask(service->clearAll());
    const QString second =
        enqueueOk(QStringLiteral("Dune"), server.url(QStringLiteral("/file/2000")));
    ASSERT_TRUE(waitStatus(second, DownloadStatus::completed));
    // The kept file holds the plain name, so the new task takes the next one.
    EXPECT_EQ(task(second).filePath, kivelo() + QStringLiteral("/Dune (2).mp4"));
    ASSERT_TRUE(QFile::remove(kivelo() + QStringLiteral("/Dune.mp4")));
    // With "Dune.mp4" gone, the title is still refused because the second task holds it.
    EXPECT_EQ(enqueue(QStringLiteral("Dune"), server.url(QStringLiteral("/file/3000"))),
              std::nullopt);
    EXPECT_EQ(service->tasks().size(), 1);
}

TEST_F(DownloadServiceTest, TitlesWhoseNamesReadTheSameGetAFileEach)
{
    // Two titles, one file name once cleaned (or once case is ignored): each
    // is a download of its own, and neither may take the other's file.
    const struct
    {
        const char *name;
        // With no value the service asks the volume itself whether case counts.
        std::optional<bool> caseSensitive; // none: the volume is asked
        QString first;
        QString second;
        // The name the second task is expected to take, relative to the downloads subfolder.
        QString secondFile;
    } cases[] = {
        {"cleaned the same", std::nullopt, QStringLiteral("Night: Part 2?"),
         QStringLiteral("Night? Part 2:"), QStringLiteral("Night_ Part 2_ (2).mp4")},
        {"case ignored", false, QStringLiteral("It"), QStringLiteral("IT"),
         QStringLiteral("IT (2).mp4")},
        {"case ignored, accents", false, QStringLiteral("\u00c9t\u00e9"),
         QStringLiteral("e\u0301te\u0301"), QStringLiteral("e\u0301te\u0301 (2).mp4")},
        {"case counts", true, QStringLiteral("It"), QStringLiteral("IT"), QStringLiteral("IT.mp4")},
        // A folder on Linux tells case apart, as the volume answers.
        {"case asked of the volume", std::nullopt, QStringLiteral("It"), QStringLiteral("IT"),
         QStringLiteral("IT.mp4")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        kivelo::DownloadServiceOptions options;
        options.caseSensitiveNames = c.caseSensitive;
        // Files and list from the case before are wiped, so each case starts with no task and no
        // file.
        QDir(kivelo()).removeRecursively();
        QFile::remove(listFile());
        start(options);
        // Both requests wait at the host: no file of either is on disk yet.
        DownloadServer host;
        const QString first = enqueueOk(c.first, host.url(QStringLiteral("/file/1000?hold=1")));
        const QString second = enqueueOk(c.second, host.url(QStringLiteral("/file/2000?hold=1")));
        // Both are held before any body arrives, so the second name can only have been chosen from
        // the first task's name, not from a file on disk.
        ASSERT_TRUE(waitFor([&] { return host.waiting() == 2; }));
        // Where case counts, "IT.mp4" is not the same name as "It.mp4" and needs no suffix; where
        // it does not, the second title moves to " (2)", as it does when the composed and
        // decomposed accented forms read the same.
        EXPECT_EQ(task(second).filePath, kivelo() + QLatin1Char('/') + c.secondFile);
        EXPECT_NE(task(first).filePath, task(second).filePath);
        host.release();
        ASSERT_TRUE(waitStatus(first, DownloadStatus::completed));
        ASSERT_TRUE(waitStatus(second, DownloadStatus::completed));

        // Retrying the second replaces its own file, never the first's.
        waitTask(service->resume(second));
        ASSERT_TRUE(waitStatus(second, DownloadStatus::completed));
        // The first file still holds its own 1000 bytes: the retry wrote only to the second task's
        // file.
        EXPECT_EQ(readAll(task(first).filePath), DownloadServer::patternBytes(1000));
        EXPECT_EQ(readAll(task(second).filePath), DownloadServer::patternBytes(2000));
        // The service is torn down and its deferred deletions flushed before the next case starts
        // a new one.
        service.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DownloadServiceTest, LinksAreRequestedAsABrowserSendsThem)
{
    // The task's address is the stream base followed by the link as the
    // catalogue gives it: blanks, stray "%", non-ASCII letters and escapes
    // already made all reach the host as the link means them.
    start();
    const struct
    {
        const char *link;
        // The path and query as the host reads them after decoding.
        const char *asked; // the path (and query) the host reads
    } cases[] = {
        {"My Movie (2021).mp4", "/file/1000/My Movie (2021).mp4"},
        {"100%.mp4", "/file/1000/100%.mp4"},
        {"50% off %zz %4.mp4", "/file/1000/50% off %zz %4.mp4"},
        {"a%20b 100%.mkv", "/file/1000/a b 100%.mkv"},
        {"Caf%C3%A9 \u00e0 100%.mp4", "/file/1000/Caf\u00e9 \u00e0 100%.mp4"},
        {"\u30d5\u30a1\u30a4\u30eb.mp4", "/file/1000/\u30d5\u30a1\u30a4\u30eb.mp4"},
        {"odd [1] {x} ^`|\\\"<>.mp4", "/file/1000/odd [1] {x} ^`|\\\"<>.mp4"},
        {"q.mp4?token=a b&x=50%&y=%41", "/file/1000/q.mp4?token=a b&x=50%&y=A"},
        {"frag.mp4#t=1 2", "/file/1000/frag.mp4"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // The link is joined to the base as raw text, without any escaping by the test.
        const QString url = server.url(QStringLiteral("/file/1000/")) + QString::fromUtf8(c.link);
        const QString id = enqueueOk(QStringLiteral("Link %1").arg(++n), url);
        ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));
        // The task keeps the text it was given; only the request is encoded.
        EXPECT_EQ(task(id).url, url) << "the task keeps its address as given";
        // One request per case, so the nth case's request is at index n - 1. The table shows a "%"
        // that starts no valid escape reaching the host as a plain percent sign, an escape already
        // made such as "%20" or "%C3%A9" reading decoded, and the fragment after "#" not being
        // sent at all.
        EXPECT_EQ(server.asked().value(n - 1), QString::fromUtf8(c.asked));
        EXPECT_EQ(readAll(task(id).filePath), DownloadServer::patternBytes(1000));
    }
}

TEST_F(DownloadServiceTest, AbsurdAnnouncedLengthKeepsThePercentageInRange)
{
    // A host announcing a size near the largest 64-bit number, then sending a
    // little and hanging up: the sums behind the percentage must not overflow.
    kivelo::DownloadServiceOptions options;
    // A publication for every piece that arrives, so the percentage is computed as often as
    // possible.
    options.publishInterval = std::chrono::milliseconds(0); // publish every piece
    // A volume with room for any size, or the transfer ends before a byte.
    options.freeBytes = [](const QString &) { return std::numeric_limits<qint64>::max(); };
    start(options);
    // The largest 64-bit value, one less, and two values near 2^62, each far beyond what the host
    // ever sends.
    const qint64 lengths[] = {std::numeric_limits<qint64>::max(),
                              std::numeric_limits<qint64>::max() - 1, qint64(1) << 62,
                              (qint64(1) << 62) + 12345};
    int n = 0;
    for (const qint64 length : lengths) {
        SCOPED_TRACE(length);
        // The host announces the given length, sends a 64 KiB piece of the body, and the transfer
        // then ends short of the length.
        const kivelo::test::RawServer host(
            "HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: " +
                std::to_string(length) + "\r\n\r\n",
            std::string(64 * 1024, 'v'), std::size_t(1) << 20);
        const QString id =
            enqueueOk(QStringLiteral("Endless %1").arg(++n), host.url(QStringLiteral("/x.mp4")));
        // The body stops far short of the announced length, so the transfer must fail.
        ASSERT_TRUE(waitStatus(id, DownloadStatus::failed, 20000));
        // The announced length is kept as the total even at the top of the 64-bit range.
        EXPECT_EQ(task(id).totalBytes, length);
        EXPECT_GT(task(id).downloadedBytes, 0);
        EXPECT_GE(task(id).progress, 0);
        EXPECT_LE(task(id).progress, 100);
        // Every percentage published while downloading must be in range too, not only the final
        // one.
        const QList<int> published = publishedProgress(id);
        EXPECT_FALSE(published.isEmpty());
        for (const int progress : published) {
            EXPECT_GE(progress, 0);
            EXPECT_LE(progress, 100);
        }
    }
}

TEST_F(DownloadServiceTest, NewTaskNeverEmptiesAFileItDoesNotOwn)
{
    start();
    const QString first =
        enqueueOk(QStringLiteral("Dune"), server.url(QStringLiteral("/file/1000")));
    ASSERT_TRUE(waitStatus(first, DownloadStatus::completed));
    // "Clear history" keeps the file; the user's own file of the next name too.
    waitTask(service->clearAll());
    {
        // A file of the user's own at the name that would come next.
        QFile mine(kivelo() + QStringLiteral("/Dune (2).mp4"));
        ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
        mine.write("my own file");
    }
    const QString again =
        enqueueOk(QStringLiteral("Dune"), server.url(QStringLiteral("/file/2000")));
    ASSERT_TRUE(waitStatus(again, DownloadStatus::completed));
    // "Dune.mp4" is the kept file and "Dune (2).mp4" the user's, so the new task takes " (3)".
    EXPECT_EQ(task(again).filePath, kivelo() + QStringLiteral("/Dune (3).mp4"));
    EXPECT_EQ(readAll(task(again).filePath), DownloadServer::patternBytes(2000));
    EXPECT_EQ(readAll(kivelo() + QStringLiteral("/Dune.mp4")), DownloadServer::patternBytes(1000));
    // The user's file is left as it was.
    EXPECT_EQ(readAll(kivelo() + QStringLiteral("/Dune (2).mp4")), "my own file");
    // The title's task still exists under its free name: a duplicate.
    EXPECT_EQ(enqueue(QStringLiteral("Dune"), server.url(QStringLiteral("/file/10"))),
              std::nullopt);

    // Resuming overwrites the task's own file, not another.
    waitTask(service->resume(again));
    ASSERT_TRUE(waitStatus(again, DownloadStatus::completed));
    // A second download of the task keeps its " (3)" name and writes there.
    EXPECT_EQ(task(again).filePath, kivelo() + QStringLiteral("/Dune (3).mp4"));
    EXPECT_EQ(readAll(kivelo() + QStringLiteral("/Dune (2).mp4")), "my own file");
}

TEST_F(DownloadServiceTest, PauseKeepsThePartialFileAndResumeStartsFromTheFirstByte)
{
    start();
    // 2 MB at 1 MB/s takes about two seconds, which leaves time to pause midway.
    constexpr qint64 size = 2'000'000;
    const QString id = enqueueOk(QStringLiteral("Slow"),
                                 server.url(QStringLiteral("/file/%1?rate=1000000").arg(size)));
    // More than 200 000 bytes, a tenth of the body, have arrived before the pause.
    ASSERT_TRUE(waitFor([&] { return task(id).downloadedBytes > 200'000; }));
    waitTask(service->pause(id));
    EXPECT_EQ(task(id).status, DownloadStatus::paused);
    EXPECT_FALSE(service->isRunning(id));
    // The pause keeps the partial file, which holds the first bytes of the body exactly.
    const qint64 partial = QFileInfo(task(id).filePath).size();
    EXPECT_GT(partial, 0);
    EXPECT_LT(partial, size);
    EXPECT_EQ(readAll(task(id).filePath), DownloadServer::patternBytes(partial));
    // One removal of the notice, for the pause.
    EXPECT_EQ(notices->removed.count(DownloadNotifier::_hashId(id)), 1);
    EXPECT_TRUE(waitSaved([&](const nlohmann::json &list) {
        return list.size() == 1 && list[0]["status"] == "paused";
    }));

    // Pausing again, without a transfer, changes nothing.
    ASSERT_TRUE(waitFor([&] {
        return !broadcasts.isEmpty() && broadcasts.last().value(0).status == DownloadStatus::paused;
    }));
    const int saves = broadcasts.size();
    // A task with no transfer stays as it is; the unchanged count after the events are processed
    // shows that no broadcast was sent.
    waitTask(service->pause(id));
    EXPECT_EQ(task(id).status, DownloadStatus::paused);
    QCoreApplication::processEvents();
    EXPECT_EQ(broadcasts.size(), saves);

    const int from = broadcasts.size();
    waitTask(service->resume(id));
    // Resuming starts over from zero at once: the counts are reset before any byte comes.
    EXPECT_EQ(task(id).progress, 0);
    EXPECT_EQ(task(id).downloadedBytes, 0);
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed, 20000));
    EXPECT_EQ(readAll(task(id).filePath), DownloadServer::patternBytes(size));
    // No request carried a Range header, so the body was fetched again from its first byte.
    EXPECT_FALSE(server.sawRange());
    ASSERT_TRUE(
        waitFor([&] { return broadcasts.last().value(0).status == DownloadStatus::completed; }));
    // The resumed task showed queued at 0 %, then downloading.
    QList<DownloadStatus> seen;
    for (qsizetype i = from; i < broadcasts.size(); ++i) {
        const DownloadTaskInfo t = broadcasts[i].value(0);
        // Repeated statuses are folded into one, so seen lists each status once, in the order of
        // the changes.
        if (seen.isEmpty() || seen.last() != t.status)
            seen.append(t.status);
        if (t.status == DownloadStatus::queued) {
            EXPECT_EQ(t.progress, 0);
        }
    }
    // Queued, then downloading, then completed, with nothing in between.
    EXPECT_EQ(seen, (QList<DownloadStatus>{DownloadStatus::queued, DownloadStatus::downloading,
                                           DownloadStatus::completed}));
}

TEST_F(DownloadServiceTest, DeleteStopsTheTransferAndClearAllKeepsFiles)
{
    start();
    // Three bodies of 3 MB at 500 KB/s take about six seconds each, so all three are still running
    // when they are deleted.
    const QString a =
        enqueueOk(QStringLiteral("A"), server.url(QStringLiteral("/file/3000000?rate=500000")));
    const QString b =
        enqueueOk(QStringLiteral("B"), server.url(QStringLiteral("/file/3000000?rate=500000")));
    const QString c =
        enqueueOk(QStringLiteral("C"), server.url(QStringLiteral("/file/3000000?rate=500000")));
    ASSERT_TRUE(waitFor([&] {
        return task(a).downloadedBytes > 0 && task(b).downloadedBytes > 0 &&
               task(c).downloadedBytes > 0;
    }));
    // The path is read before cancelling, because task(a) gives a default task afterwards.
    const QString pathA = task(a).filePath;
    waitTask(service->cancel(a));
    // Deleting a task removes its partial file and ends its transfer.
    EXPECT_FALSE(QFileInfo::exists(pathA));
    EXPECT_FALSE(service->isRunning(a));
    EXPECT_EQ(service->tasks().size(), 2);
    EXPECT_TRUE(notices->removed.contains(DownloadNotifier::_hashId(a)));

    const QString pathB = task(b).filePath;
    const QString pathC = task(c).filePath;
    // Clear history stops the two transfers and drops the tasks, but keeps their files.
    waitTask(service->clearAll());
    EXPECT_TRUE(service->tasks().isEmpty());
    EXPECT_FALSE(service->isRunning(b));
    EXPECT_FALSE(service->isRunning(c));
    EXPECT_TRUE(QFileInfo::exists(pathB));
    EXPECT_TRUE(QFileInfo::exists(pathC));
    EXPECT_TRUE(waitSaved([](const nlohmann::json &list) { return list.empty(); }));
    EXPECT_TRUE(waitFor([&] { return broadcasts.last().isEmpty(); }));
    // Cancelling an unknown id is harmless.
    EXPECT_NO_THROW(waitTask(service->cancel(QStringLiteral("nope"))));
}

TEST_F(DownloadServiceTest, EveryFailureLeavesAFailedTaskThatCanBeRetried)
{
    kivelo::DownloadServiceOptions options;
    // Short, so the "stalled" case fails after half a second without data.
    options.stallTimeout = std::chrono::milliseconds(500);
    start(options);
    // A port with no listener, so the connection is refused.
    const QString refused = QStringLiteral("http://127.0.0.1:%1/file/10").arg(closedPort());
    using Kind = kivelo::DownloadFailureKind;
    const struct
    {
        const char *name;
        QString url;
        bool partialFile; // whether bytes of the body reached the disk
        // A failure kind and the HTTP status; the status is 0 where no HTTP answer came.
        kivelo::DownloadFailure reason;
    } cases[] = {
        {"not found", server.url(QStringLiteral("/status/404")), false, {Kind::serverRefused, 404}},
        {"server error",
         server.url(QStringLiteral("/status/500")),
         false,
         {Kind::serverRefused, 500}},
        {"unavailable",
         server.url(QStringLiteral("/status/503")),
         false,
         {Kind::serverRefused, 503}},
        {"connection refused", refused, false, {Kind::unreachable, 0}},
        {"cut midway",
         server.url(QStringLiteral("/file/400000?rate=800000&cut=200000")),
         true,
         {Kind::connectionLost, 0}},
        {"short body",
         server.url(QStringLiteral("/file/5000?cut=4000")),
         true,
         {Kind::connectionLost, 0}},
        {"stalled",
         server.url(QStringLiteral("/file/100000?stall=50000")),
         true,
         {Kind::stalled, 0}},
        {"too many redirects",
         server.url(QStringLiteral("/redirect/6/file/10")),
         false,
         {Kind::badAddress, 0}},
        {"not http", QStringLiteral("ftp://127.0.0.1/file.mp4"), false, {Kind::badAddress, 0}},
        {"local file", QStringLiteral("file:///etc/hostname"), false, {Kind::badAddress, 0}},
        {"unparsable", QStringLiteral("http://[::1/x.mp4"), false, {Kind::badAddress, 0}},
        {"no host", QStringLiteral("http:///x.mp4"), false, {Kind::badAddress, 0}},
    };
    // Kept so that the restart at the end can check each task's reason once more.
    QHash<QString, kivelo::DownloadFailure> reasons;
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = enqueueOk(QStringLiteral("Broken %1").arg(++n), c.url);
        ASSERT_TRUE(waitStatus(id, DownloadStatus::failed));
        const DownloadTaskInfo failed = task(id);
        EXPECT_LT(failed.progress, 100);
        // The list says why, and keeps it.
        EXPECT_EQ(failed.failure, c.reason);
        EXPECT_EQ(lastBroadcast(id).failure, c.reason);
        reasons.insert(id, c.reason);
        // An error page is never kept as the file.
        if (c.partialFile) {
            // Bytes that reached the disk are always the start of the real body, never part of an
            // error page.
            EXPECT_EQ(readAll(failed.filePath),
                      DownloadServer::patternBytes(QFileInfo(failed.filePath).size()));
        } else {
            EXPECT_FALSE(QFileInfo::exists(failed.filePath));
        }
        EXPECT_FALSE(notices->visible.contains(DownloadNotifier::_hashId(id)));
        // The saved entry names the failure kind as text and keeps the HTTP status; value()
        // supplies a default where a key is missing, so an absent key fails the check.
        EXPECT_TRUE(waitSaved([&](const nlohmann::json &list) {
            for (const auto &t : list) {
                if (t["id"] == id.toStdString()) {
                    return t["status"] == "failed" &&
                           t.value("failureReason", "") ==
                               kivelo::downloadFailureName(c.reason.kind).toStdString() &&
                           t.value("failureStatus", 0) == c.reason.httpStatus;
                }
            }
            return false;
        }));
        EXPECT_TRUE(waitFor([&] {
            for (const DownloadTaskInfo &t : broadcasts.last()) {
                if (t.id == id)
                    return t.status == DownloadStatus::failed;
            }
            return false;
        }));
        // A failed task pauses no more than any other without a transfer.
        waitTask(service->pause(id));
        EXPECT_EQ(task(id).status, DownloadStatus::failed);
    }
    server.release();

    // Retrying starts it again, and the reason goes with the failure.
    const QString retried =
        enqueueOk(QStringLiteral("Retry"), server.url(QStringLiteral("/file/3000?fail_first=1")));
    ASSERT_TRUE(waitStatus(retried, DownloadStatus::failed));
    EXPECT_EQ(task(retried).failure, (kivelo::DownloadFailure{Kind::serverRefused, 503}));
    waitTask(service->resume(retried));
    ASSERT_TRUE(waitStatus(retried, DownloadStatus::completed));
    EXPECT_EQ(readAll(task(retried).filePath), DownloadServer::patternBytes(3000));
    // Completing clears the failure back to its default.
    EXPECT_EQ(task(retried).failure, kivelo::DownloadFailure{});
    EXPECT_TRUE(waitSaved([&](const nlohmann::json &list) {
        for (const auto &t : list) {
            if (t["id"] == retried.toStdString())
                return t["status"] == "completed" && !t.contains("failureReason");
        }
        return false;
    }));

    // The next run reads every reason back.
    service.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    start(options);
    for (auto it = reasons.cbegin(); it != reasons.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(task(it.key()).status, DownloadStatus::failed);
        EXPECT_EQ(task(it.key()).failure, it.value());
    }
}

TEST_F(DownloadServiceTest, NameTakenBeforeTheFileIsMadeIsLeftAlone)
{
    // The name is chosen when the task is queued, the file made when the body
    // begins; whatever takes the name in between is left as it is, and the
    // file goes to the next free name, which the task records.
    const QString outside = dir.path() + QStringLiteral("/outside.txt");
    const struct
    {
        const char *name;
        // Puts something at the chosen name while the request waits at the host.
        std::function<void(const QString &path)> take;
        // Tells whether what took the name is still as the take left it.
        std::function<bool(const QString &path)> untouched;
    } cases[] = {
        {"a file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("the user's own");
         },
         [](const QString &path) { return readAll(path) == "the user's own"; }},
        {"a link to a file outside",
         [&](const QString &path) {
             QFile file(outside);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("not for downloads");
             file.close();
             // A link at the chosen name that points at a file outside the downloads folder; that
             // file must be neither followed into nor overwritten.
             ASSERT_TRUE(QFile::link(outside, path));
         },
         [&](const QString &path) {
             return QFileInfo(path).isSymLink() && readAll(outside) == "not for downloads";
         }},
        {"a link to nowhere",
         [&](const QString &path) {
             // A link to a path that does not exist; writing through it would create that path.
             ASSERT_TRUE(QFile::link(dir.path() + QStringLiteral("/nowhere.mp4"), path));
         },
         [&](const QString &path) {
             return QFileInfo(path).isSymLink() &&
                    !QFileInfo::exists(dir.path() + QStringLiteral("/nowhere.mp4"));
         }},
        {"a folder", [](const QString &path) { ASSERT_TRUE(QDir().mkpath(path)); },
         [](const QString &path) { return QFileInfo(path).isDir(); }},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Files and list from the case before are wiped, so each case starts empty.
        QDir(kivelo()).removeRecursively();
        QFile::remove(listFile());
        start();
        // The request waits at the host while the name is taken.
        DownloadServer host;
        const QString title = QStringLiteral("Taken %1").arg(++n);
        const QString id = enqueueOk(title, host.url(QStringLiteral("/file/5000?hold=1")));
        ASSERT_TRUE(waitFor([&] { return host.waiting() == 1; }));
        const QString chosen = kivelo() + QLatin1Char('/') + title + QStringLiteral(".mp4");
        // The name is chosen when the task is queued, before any file exists.
        ASSERT_EQ(task(id).filePath, chosen);
        // The name is taken while the request is held, after the choice and before the file is
        // made.
        c.take(chosen);
        host.release();
        ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));

        EXPECT_TRUE(c.untouched(chosen));
        const QString used = kivelo() + QLatin1Char('/') + title + QStringLiteral(" (2).mp4");
        // The body went to the next free name, and the task records that one.
        EXPECT_EQ(task(id).filePath, used);
        EXPECT_EQ(readAll(used), DownloadServer::patternBytes(5000));
        EXPECT_TRUE(waitSaved([&](const nlohmann::json &list) {
            return list.size() == 1 && list[0]["filePath"] == used.toStdString() &&
                   list[0]["status"] == "completed";
        }));
        // Deleting the task deletes its own file only.
        waitTask(service->cancel(id));
        EXPECT_FALSE(QFileInfo::exists(used));
        EXPECT_TRUE(c.untouched(chosen));
        service.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(DownloadServiceTest, TakenNameMovesPastTheNamesOfOtherTasks)
{
    // Two titles that read the same as file names wait at the host; the
    // first one's name is taken meanwhile. Its file goes past the second
    // task's name, which that task keeps; deleting the first task while it
    // still waits leaves whatever holds its name.
    start();
    const QString first = enqueueOk(QStringLiteral("Night: Part 2?"),
                                    server.url(QStringLiteral("/file/1000?hold=1")));
    const QString second = enqueueOk(QStringLiteral("Night? Part 2:"),
                                     server.url(QStringLiteral("/file/2000?hold=1")));
    const QString third =
        enqueueOk(QStringLiteral("Held"), server.url(QStringLiteral("/file/10?hold=1")));
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 3; }));
    // The first title's cleaned name; the second title cleans to the same, so it was given " (2)".
    const QString name = kivelo() + QStringLiteral("/Night_ Part 2_.mp4");
    ASSERT_EQ(task(first).filePath, name);
    ASSERT_EQ(task(second).filePath, kivelo() + QStringLiteral("/Night_ Part 2_ (2).mp4"));
    // Files of someone else's at the first task's name and at the held third task's name.
    for (const QString &path : {name, kivelo() + QStringLiteral("/Held.mp4")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    // Deleting a task that has not made its file yet must not delete a file that merely has its
    // name.
    waitTask(service->cancel(third));
    EXPECT_EQ(readAll(kivelo() + QStringLiteral("/Held.mp4")), "someone else's");

    server.release();
    ASSERT_TRUE(waitStatus(first, DownloadStatus::completed));
    ASSERT_TRUE(waitStatus(second, DownloadStatus::completed));
    // " (2)" belongs to the second task, so the first one's file moves past it to " (3)".
    EXPECT_EQ(task(first).filePath, kivelo() + QStringLiteral("/Night_ Part 2_ (3).mp4"));
    EXPECT_EQ(task(second).filePath, kivelo() + QStringLiteral("/Night_ Part 2_ (2).mp4"));
    EXPECT_EQ(readAll(task(first).filePath), DownloadServer::patternBytes(1000));
    EXPECT_EQ(readAll(task(second).filePath), DownloadServer::patternBytes(2000));
    EXPECT_EQ(readAll(name), "someone else's");
}

TEST_F(DownloadServiceTest, CompletedIsRecordedOnlyOnceTheFileIsOnDisk)
{
    // The sync is held until the test lets it go, and may fail.
    struct Sync
    {
        // Guards the fields below between the transfer's thread and the test.
        std::mutex lock;
        std::condition_variable wake;
        bool entered = false;
        bool released = false;
        bool succeeds = true;
        // The file size seen when the sync began; -1 means no sync yet.
        qint64 sizeAtSync = -1;
    };
    const auto sync = std::make_shared<Sync>();
    kivelo::DownloadServiceOptions options;
    // Replaces the sync step: it records the size, tells the test that it has begun, and blocks
    // until the test releases it with the outcome it chose.
    options.syncFile = [sync](QFileDevice &file) {
        std::unique_lock lock(sync->lock);
        sync->sizeAtSync = file.size();
        sync->entered = true;
        sync->wake.notify_all();
        sync->wake.wait(lock, [&] { return sync->released; });
        return sync->succeeds;
    };
    start(options);
    const auto entered = [&] {
        const std::lock_guard lock(sync->lock);
        return sync->entered;
    };
    const auto release = [&](bool succeeds) {
        const std::lock_guard lock(sync->lock);
        sync->succeeds = succeeds;
        sync->released = true;
        sync->wake.notify_all();
    };
    // A failed check must not leave the transfer's thread waiting for ever.
    const auto unblock = qScopeGuard([&] { release(true); });
    // Clears the flags between cases, so the second case waits for its own sync.
    const auto reset = [&] {
        const std::lock_guard lock(sync->lock);
        sync->entered = sync->released = false;
        sync->sizeAtSync = -1;
    };
    // The status saved for the id, or an empty string when it is absent or the file cannot be
    // parsed.
    const auto savedStatus = [&](const QString &id) {
        try {
            for (const auto &t : nlohmann::json::parse(readAll(listFile()).toStdString())) {
                if (t["id"] == id.toStdString())
                    return QString::fromStdString(t["status"].get<std::string>());
            }
        } catch (...) {
        }
        return QString();
    };

    const struct
    {
        const char *name;
        bool syncSucceeds;
        DownloadStatus end;
        kivelo::DownloadFailureKind reason;
    } cases[] = {
        {"synced", true, DownloadStatus::completed, kivelo::DownloadFailureKind::none},
        {"sync failed", false, DownloadStatus::failed, kivelo::DownloadFailureKind::unwritable},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        const QString id = enqueueOk(QStringLiteral("Synced %1").arg(++n),
                                     server.url(QStringLiteral("/file/200000")));
        ASSERT_TRUE(waitFor(entered));
        // Everything is written when the sync begins; nothing says complete
        // while it runs.
        {
            const std::lock_guard lock(sync->lock);
            // All 200 000 bytes are in the file by the time the sync starts.
            EXPECT_EQ(sync->sizeAtSync, 200000);
        }
        // While the sync is held the task stays downloading, both in the list and as broadcast,
        // and the saved list does not say completed.
        ASSERT_TRUE(
            waitFor([&] { return lastBroadcastStatus(id) == DownloadStatus::downloading; }));
        EXPECT_EQ(task(id).status, DownloadStatus::downloading);
        EXPECT_NE(savedStatus(id), QStringLiteral("completed"));
        // The sync returns the chosen outcome, and the transfer finishes from it.
        release(c.syncSucceeds);
        ASSERT_TRUE(waitStatus(id, c.end));
        // A failed sync ends as unwritable; a good one leaves no failure.
        EXPECT_EQ(task(id).failure.kind, c.reason);
        EXPECT_TRUE(waitSaved([&](const nlohmann::json &) {
            return savedStatus(id) == kivelo::downloadStatusName(c.end);
        }));
    }
}

TEST_F(DownloadServiceTest, BodyLargerThanTheRoomLeftFailsAtOnce)
{
    // The room each volume reports, by the test.
    const auto room = std::make_shared<std::atomic<qint64>>(0);
    kivelo::DownloadServiceOptions options;
    // The same room is reported whatever folder is asked about.
    options.freeBytes = [room](const QString &) { return room->load(); };
    start(options);
    const struct
    {
        const char *name;
        QString path;
        qint64 room;
        DownloadStatus end;
    } cases[] = {
        {"too little room", QStringLiteral("/file/300000?rate=100000"), 299'999,
         DownloadStatus::failed},
        {"no room at all", QStringLiteral("/file/300000"), 0, DownloadStatus::failed},
        {"just enough", QStringLiteral("/file/300000"), 300'000, DownloadStatus::completed},
        // The size is not known: only a failed write can tell.
        {"size not announced", QStringLiteral("/file/3000?chunked=1"), 0,
         DownloadStatus::completed},
        {"room not known", QStringLiteral("/file/3000"), -1, DownloadStatus::completed},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the request, so the check when the body begins reads this case's value.
        room->store(c.room);
        const QString id = enqueueOk(QStringLiteral("Big %1").arg(++n), server.url(c.path));
        ASSERT_TRUE(waitStatus(id, c.end));
        if (c.end == DownloadStatus::failed) {
            EXPECT_EQ(task(id).failure.kind, kivelo::DownloadFailureKind::noRoom);
            // Refused before a byte was written (a paced body would still be
            // arriving): no file is made.
            EXPECT_FALSE(existsOnDisk(task(id).filePath));
            EXPECT_EQ(task(id).downloadedBytes, 0);
            // The announced size is still recorded.
            EXPECT_EQ(task(id).totalBytes, 300000);
        }
    }
}

TEST_F(DownloadServiceTest, BodyShorterThanAnnouncedFailsEveryTime)
{
    // Head and part of the body in one piece, then the connection closes:
    // whether Qt sees the drop as an error or as the end is a matter of
    // timing, and either way the file is not complete.
    const kivelo::test::RawServer shortBody("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\n"
                                            "Content-Length: 100\r\n\r\n0123456789");
    start();
    // Repeated because the way the drop is seen changes with timing.
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        const QString id =
            enqueueOk(QStringLiteral("Short %1").arg(i), shortBody.url(QStringLiteral("/x.mp4")));
        ASSERT_TRUE(waitStatus(id, DownloadStatus::failed));
        EXPECT_LT(task(id).progress, 100);
    }
}

TEST_F(DownloadServiceTest, RedirectsUpToFiveAreFollowed)
{
    start();
    // Five redirects are followed; six fail as a bad address, as the failure test shows.
    const QString id = enqueueOk(QStringLiteral("Moved"),
                                 server.url(QStringLiteral("/redirect/5/file/7000/moved.webm")));
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));
    EXPECT_EQ(readAll(task(id).filePath), DownloadServer::patternBytes(7000));
    // The extension comes from the address as given, not from where the redirects lead.
    EXPECT_TRUE(task(id).filePath.endsWith(QStringLiteral("/Moved.webm")));
}

TEST_F(DownloadServiceTest, UnknownSizeCompletesWithTheBytesReceived)
{
    start();
    const QString id =
        enqueueOk(QStringLiteral("Chunked"), server.url(QStringLiteral("/file/150000?chunked=1")));
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));
    // No length was announced, so the total stays 0.
    EXPECT_EQ(task(id).totalBytes, 0);
    EXPECT_EQ(task(id).downloadedBytes, 150000);
    // 100 % at completion, whatever the total.
    EXPECT_EQ(task(id).progress, 100);
    EXPECT_EQ(readAll(task(id).filePath), DownloadServer::patternBytes(150000));
    // While downloading, with no total, every published percentage is 0.
    for (const int progress : publishedProgress(id))
        EXPECT_EQ(progress, 0);
}

TEST_F(DownloadServiceTest, EmptyBodyCompletesAsAnEmptyFile)
{
    start();
    const QString id = enqueueOk(QStringLiteral("Empty"), server.url(QStringLiteral("/file/0")));
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));
    // A file is made even when there is not a single byte to write.
    EXPECT_TRUE(QFileInfo::exists(task(id).filePath));
    EXPECT_EQ(QFileInfo(task(id).filePath).size(), 0);
}

TEST_F(DownloadServiceTest, PauseOrDeleteWhileConnectingHasTheLastWord)
{
    start();
    const QString paused =
        enqueueOk(QStringLiteral("Held 1"), server.url(QStringLiteral("/file/1000?hold=1")));
    const QString deleted =
        enqueueOk(QStringLiteral("Held 2"), server.url(QStringLiteral("/file/1000?hold=1")));
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 2; }));
    // A task whose request is still waiting already counts as running.
    EXPECT_TRUE(service->isRunning(paused));
    waitTask(service->pause(paused));
    waitTask(service->cancel(deleted));
    EXPECT_EQ(task(paused).status, DownloadStatus::paused);
    EXPECT_EQ(service->tasks().size(), 1);
    ASSERT_TRUE(waitFor([&] {
        return broadcasts.last().size() == 1 &&
               broadcasts.last()[0].status == DownloadStatus::paused;
    }));
    // Taken after the pause's broadcast, to show later that the released answers add none.
    const int count = broadcasts.size();

    // The answers arrive now, and nobody takes them.
    const QString filePaused = task(paused).filePath;
    server.release();
    // Both answers have been sent by the host.
    ASSERT_TRUE(waitFor([&] { return server.ended() == 2; }));
    // Anything still on its way from the released answers is delivered.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(task(paused).status, DownloadStatus::paused);
    EXPECT_EQ(service->tasks().size(), 1);
    // No file was made for the paused task: its answer was ignored.
    EXPECT_FALSE(QFileInfo::exists(filePaused));
    EXPECT_FALSE(QFileInfo::exists(kivelo() + QStringLiteral("/Held 2.mp4")));
    // The ignored answers caused no broadcast.
    EXPECT_EQ(broadcasts.size(), count);

    // A resumed task goes through.
    waitTask(service->resume(paused));
    EXPECT_TRUE(waitStatus(paused, DownloadStatus::completed));
}

TEST_F(DownloadServiceTest, TwoStartsOfOneTaskMakeOneTransfer)
{
    start();
    const QString id =
        enqueueOk(QStringLiteral("Once"), server.url(QStringLiteral("/file/1000?hold=1")));
    ASSERT_TRUE(waitFor([&] { return server.waiting() == 1; }));
    // Resuming a task whose request is on its way, or starting it again.
    waitTask(service->resume(id));
    waitTask(service->_start(task(id)));
    server.release();
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed));
    // The host saw one request, so neither call started a second transfer.
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(readAll(task(id).filePath), DownloadServer::patternBytes(1000));
}

TEST_F(DownloadServiceTest, TargetThatCannotBeMadeOrWrittenFailsAndSaysWhy)
{
    // /dev/full takes the open and refuses every write, as a full disk does.
    // Files are only ever made new, so the transfer is handed it where it
    // would make "full.mp4"; the volume there has room for the body when it
    // begins and no more once the writes fail.
    ASSERT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));
    const QString elsewhere = dir.path() + QStringLiteral("/elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QFile plain(dir.path() + QStringLiteral("/plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    kivelo::DownloadServiceOptions options;
    // Only the "disk-full" path is swapped for /dev/full; every other file is opened only if new.
    options.createFile = [full = elsewhere + QStringLiteral("/full.mp4")](QFile &file) {
        if (file.fileName() != full)
            return file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
        file.setFileName(QStringLiteral("/dev/full"));
        return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    };
    // 500 000 bytes of room in the "elsewhere" folder, enough for the 300 000-byte body, so the
    // up-front check passes and the failed writes report the lack of room; elsewhere -1 means room
    // not known, and no check is made.
    options.freeBytes = [elsewhere](const QString &folder) -> qint64 {
        return folder == elsewhere ? 500'000 : -1;
    };
    using Kind = kivelo::DownloadFailureKind;
    const struct
    {
        const char *id;
        QString filePath;
        Kind reason;
    } cases[] = {
        {"disk-full", elsewhere + QStringLiteral("/full.mp4"), Kind::noRoom},
        {"no-folder", dir.path() + QStringLiteral("/missing/x.mp4"), Kind::unwritable},
        {"folder-is-a-file", dir.path() + QStringLiteral("/plain/x.mp4"), Kind::unwritable},
    };
    DownloadTaskList saved;
    for (const auto &c : cases) {
        DownloadTaskInfo t;
        t.id = QString::fromLatin1(c.id);
        t.title = t.id;
        t.url = server.url(QStringLiteral("/file/300000"));
        t.filePath = c.filePath;
        saved.append(t);
    }
    startWith(saved, options);
    for (int i = 0; i < saved.size(); ++i) {
        const DownloadTaskInfo &t = saved[i];
        SCOPED_TRACE(t.id.toStdString());
        // _start begins the transfer of a task that was only loaded, not queued.
        waitTask(service->_start(t));
        EXPECT_TRUE(waitStatus(t.id, DownloadStatus::failed));
        // A failed write on /dev/full gives noRoom; a folder that is missing or is a file gives
        // unwritable.
        EXPECT_EQ(task(t.id).failure.kind, cases[i].reason);
        EXPECT_FALSE(notices->visible.contains(DownloadNotifier::_hashId(t.id)));
    }
    // The missing folder was not created to hold the file.
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/missing")));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/plain")).isFile());
}

TEST_F(DownloadServiceTest, FileThatTakesNoMoreHoldsUpNeitherTheListNorOtherTransfers)
{
    // A pipe that nobody reads takes a pipe's worth of the body, then holds
    // the next write back, as a disk that cannot keep up does.
    ASSERT_TRUE(QDir().mkpath(dir.path() + QStringLiteral("/elsewhere")));
    const QByteArray pipe = QFile::encodeName(dir.path() + QStringLiteral("/elsewhere/slow.mp4"));
    // A named pipe stands where the body's file goes.
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Opened for reading first, so that the transfer finds a reader.
    const int fd = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    // Declared before reader, so the reader's thread is joined before the descriptor it reads is
    // closed.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // The pipe's capacity in bytes; once that many wait unread, the next write blocks.
    const int capacity = ::fcntl(fd, F_GETPIPE_SZ);
    ASSERT_GT(capacity, 0);
    // Were the writes made on the list's thread, this test could not go on
    // while one is held back: the pipe is then read after a while, and the
    // test fails rather than waiting for ever.
    PipeReader reader(fd, std::chrono::seconds(20));

    constexpr qint64 size = 1'000'000;
    DownloadTaskInfo slow;
    slow.id = QStringLiteral("slow");
    slow.title = slow.id;
    slow.url = server.url(QStringLiteral("/file/%1").arg(size));
    slow.filePath = QFile::decodeName(pipe);
    // Files are only ever made new; the pipe stands where this one would be
    // made, so it is opened as it is.
    kivelo::DownloadServiceOptions options;
    // Without NewOnly, so the existing pipe is opened rather than refused; Unbuffered, so each
    // write goes straight to the pipe.
    options.createFile = [](QFile &file) {
        return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    };
    startWith({slow}, options);
    waitTask(service->_start(slow));
    ASSERT_TRUE(waitFor([&] {
        int waiting = 0;
        // FIONREAD gives the bytes waiting unread; reaching the capacity means the transfer's
        // writes are now blocked.
        return ::ioctl(fd, FIONREAD, &waiting) == 0 && waiting >= capacity;
    })) << "the pipe fills up while the list's thread goes on";

    // Held back, it lets the list's thread and another transfer go on.
    const QString quick =
        enqueueOk(QStringLiteral("Quick"), server.url(QStringLiteral("/file/3000")));
    ASSERT_TRUE(waitStatus(quick, DownloadStatus::completed));
    EXPECT_EQ(readAll(task(quick).filePath), DownloadServer::patternBytes(3000));
    // The slow task is still running and still downloading.
    EXPECT_TRUE(service->isRunning(slow.id));
    EXPECT_EQ(task(slow.id).status, DownloadStatus::downloading);

    // Read at last, the pipe gets the whole body.
    reader.start();
    ASSERT_TRUE(waitStatus(slow.id, DownloadStatus::completed, 30000));
    // take() joins once the transfer has closed the pipe, so the whole body is there.
    EXPECT_EQ(reader.take(), DownloadServer::patternBytes(size));
}

TEST_F(DownloadServiceTest, TasksLeftRunningByAnEarlierRunLoadPausedAndResume)
{
    DownloadTaskList saved;
    const QList<DownloadStatus> states = {DownloadStatus::downloading, DownloadStatus::queued,
                                          DownloadStatus::completed, DownloadStatus::failed};
    for (const DownloadStatus status : states) {
        DownloadTaskInfo t;
        t.id = kivelo::downloadStatusName(status);
        t.title = t.id;
        t.url = server.url(QStringLiteral("/file/4000"));
        t.filePath = kivelo() + QLatin1Char('/') + t.id + QStringLiteral(".mp4");
        // 40 % saved for each task, to show that loading keeps it.
        t.progress = 40;
        t.status = status;
        saved.append(t);
    }
    QDir().mkpath(kivelo());
    startWith(saved);
    // A task that was downloading or queued when the earlier run ended loads as paused; completed
    // and failed stay as they were.
    EXPECT_EQ(task(QStringLiteral("downloading")).status, DownloadStatus::paused);
    EXPECT_EQ(task(QStringLiteral("queued")).status, DownloadStatus::paused);
    EXPECT_EQ(task(QStringLiteral("completed")).status, DownloadStatus::completed);
    EXPECT_EQ(task(QStringLiteral("failed")).status, DownloadStatus::failed);
    EXPECT_EQ(task(QStringLiteral("queued")).progress, 40);
    // The list is saved again in its own order, with the first two entries now paused.
    EXPECT_TRUE(waitSaved([](const nlohmann::json &list) {
        return list.size() == 4 && list[0]["status"] == "paused" && list[1]["status"] == "paused";
    }));
    // A task loaded as paused can be resumed.
    waitTask(service->resume(QStringLiteral("downloading")));
    EXPECT_TRUE(waitStatus(QStringLiteral("downloading"), DownloadStatus::completed));
}

TEST_F(DownloadServiceTest, InitLoadsOnceWhenCalledTogether)
{
    DownloadTaskList saved;
    for (const char *id : {"a", "b"}) {
        DownloadTaskInfo t;
        t.id = QString::fromLatin1(id);
        t.status = DownloadStatus::completed;
        saved.append(t);
    }
    // Build the service by hand: start() awaits init itself.
    QDir().mkpath(supportFolder());
    {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const DownloadTaskInfo &t : saved)
            array.push_back(t.toJson());
        QFile file(listFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(array.dump()));
    }
    kivelo::DownloadServiceOptions options;
    options.supportFolder = supportFolder();
    // The downloads folder is only needed to build the service; this test downloads nothing.
    options.downloadsFolder = dir.path();
    service = std::make_unique<DownloadService>(options);
    QObject::connect(service.get(), &DownloadService::stream,
                     [this](const DownloadTaskList &tasks) { broadcasts.append(tasks); });
    // Three calls before any has been awaited: one load serves them all.
    QCoro::Task<> first = service->init();
    QCoro::Task<> second = service->init();
    QCoro::Task<> third = service->init();
    // The second caller is awaited first and finds the whole list already there.
    waitTask(std::move(second));
    EXPECT_EQ(service->tasks().size(), 2) << "the second caller waits for the whole list";
    waitTask(std::move(first));
    waitTask(std::move(third));
    // A fourth call after the load neither loads again nor broadcasts.
    waitTask(service->init());
    ASSERT_TRUE(waitFor([&] { return !broadcasts.isEmpty(); }));
    QCoreApplication::processEvents();
    // Exactly one broadcast for the one load.
    ASSERT_EQ(broadcasts.size(), 1);
    EXPECT_EQ(broadcasts[0].size(), 2);
}

TEST_F(DownloadServiceTest, ProgressIsPublishedEveryThreePoints)
{
    // 10 MB arriving over about 2 s: well inside 3 s, so every publication is
    // a 3-point step (the same rule as 100 MB over 60 s, at a test's pace).
    start();
    // 10 MB at 5 MB/s takes about two seconds.
    constexpr qint64 size = 10'000'000;
    const QString id = enqueueOk(QStringLiteral("Steady"),
                                 server.url(QStringLiteral("/file/%1?rate=5000000").arg(size)));
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed, 30000));
    QList<int> published = publishedProgress(id);
    // The first broadcast of the transfer is its start, at 0 %.
    ASSERT_FALSE(published.isEmpty());
    // The first downloading broadcast is the start, at 0 %.
    EXPECT_EQ(published.takeFirst(), 0);
    // From 0 to 100 in steps of at least 3 there are at most 34 publications, and at least 20 are
    // expected.
    ASSERT_GE(published.size(), 20);
    EXPECT_LE(published.size(), 34);
    int last = 0;
    for (const int progress : std::as_const(published)) {
        // Each publication is at least 3 points past the one before.
        EXPECT_GE(progress - last, 3) << progress;
        last = progress;
    }
    // About every 3 points, not in bigger leaps.
    EXPECT_LE(double(last) / double(published.size()), 4.0);

    // The notices: one per publication, the first without a speed, later ones
    // with the speed and the amount left.
    QList<kivelo::test::RecordingNotifications::Shown> mine;
    // Only this task's notices, as mapped by _hashId.
    for (const auto &shown : std::as_const(notices->shown)) {
        if (shown.id == DownloadNotifier::_hashId(id))
            mine.append(shown);
    }
    // One notice for each publication after the 0 % start.
    ASSERT_EQ(mine.size(), published.size());
    EXPECT_EQ(mine[0].title, QStringLiteral("Steady"));
    EXPECT_FALSE(mine[0].body.contains(QStringLiteral("/s")));
    // The first notice has no speed yet, only the amount left.
    EXPECT_TRUE(mine[0].body.endsWith(QStringLiteral(" MB left"))) << mine[0].body.toStdString();
    EXPECT_TRUE(mine[1].body.contains(QStringLiteral("/s | "))) << mine[1].body.toStdString();
    // Once completed, the notice is gone.
    EXPECT_FALSE(notices->visible.contains(DownloadNotifier::_hashId(id)));
}

TEST_F(DownloadServiceTest, UnknownSizeIsPublishedByTime)
{
    kivelo::DownloadServiceOptions options;
    // Publications every 400 ms when there is no total to count points on.
    options.publishInterval = std::chrono::milliseconds(400);
    start(options);
    const QString id = enqueueOk(QStringLiteral("Unsized"),
                                 server.url(QStringLiteral("/file/600000?chunked=1&rate=300000")));
    ASSERT_TRUE(waitStatus(id, DownloadStatus::completed, 30000));
    QList<qint64> at;
    for (qsizetype i = 0; i < broadcasts.size(); ++i) {
        for (const DownloadTaskInfo &t : broadcasts[i]) {
            if (t.id == id && t.status == DownloadStatus::downloading)
                at.append(broadcastAt[i]);
        }
    }
    // The start, then about one every 400 ms over the 2 s (or more, on a busy
    // machine) of the transfer.
    ASSERT_GE(at.size(), 4);
    // An upper bound: one publication per 300 ms of the span plus two. For a span of 2 000 ms that
    // is at most 8.
    EXPECT_LE(at.size(), 2 + (at.last() - at.first()) / 300);
    // From the third on, gaps are at least 300 ms; the gap after the start is not bound.
    for (qsizetype i = 2; i < at.size(); ++i)
        EXPECT_GE(at[i] - at[i - 1], 300) << i;
}

TEST_F(DownloadServiceTest, DownloadFolderFallsBackToDocuments)
{
    // Known folders with no downloads folder and a documents folder chosen by the test.
    class Folders final : public kivelo::KnownFolders
    {
    public:
        explicit Folders(QString documents) : m_documents(std::move(documents)) {}
        QString documents() const override { return m_documents; }
        QString downloads() const override { return {}; }
        QString applicationSupport() const override { return {}; }

    private:
        QString m_documents;
    };
    // Set for the whole process, so a service built with no options reads these folders.
    kivelo::KnownFolders::set(std::make_unique<Folders>(dir.path() + QStringLiteral("/Docs")));
    DownloadService plain;
    // With no downloads folder, the subfolder is made under documents.
    EXPECT_EQ(plain._downloadDirectory(), dir.path() + QStringLiteral("/Docs/Kivelo"));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/Docs/Kivelo")).isDir());

    // No folder at all: queueing fails with the error and adds nothing.
    kivelo::KnownFolders::set(std::make_unique<Folders>(QString()));
    // With neither folder, the directory cannot be found and an Error is thrown.
    EXPECT_THROW(plain._downloadDirectory(), kivelo::Error);
    // A file where the folder belongs cannot be made into one.
    QFile blocker(dir.path() + QStringLiteral("/Blocked"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    kivelo::DownloadServiceOptions options;
    options.supportFolder = supportFolder();
    options.downloadsFolder = dir.path() + QStringLiteral("/Blocked");
    DownloadService blocked(options);
    // Queueing fails with the Error and adds no task.
    EXPECT_THROW(waitTask(blocked.enqueueMovieUrl(QStringLiteral("X"),
                                                  server.url(QStringLiteral("/file/1")), {})),
                 kivelo::Error);
    EXPECT_TRUE(blocked.tasks().isEmpty());
}

TEST_F(DownloadServiceTest, FreshAccountDownloadsIntoItsDownloadsFolder)
{
    // A new user: the downloads folder is defined but not yet on disk.
    const QString home = dir.path() + QStringLiteral("/home");
    ASSERT_TRUE(QDir().mkpath(home));
    const QByteArray realHome = qgetenv("HOME");
    // HOME points to a folder with nothing in it, so the downloads folder does not exist yet.
    qputenv("HOME", home.toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // Restores the known folders, the test mode and HOME on every exit.
    const auto restore = qScopeGuard([&] {
        kivelo::KnownFolders::set(nullptr);
        QStandardPaths::setTestModeEnabled(false);
        qputenv("HOME", realHome);
    });
    // The platform reports the downloads folder under the new home even though it is not on disk.
    ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
              home + QStringLiteral("/Downloads"));
    ASSERT_TRUE(kivelo::registerPlatformFacilities().isEmpty());

    DownloadService plain;
    // The missing downloads folder is made and used; documents is not used in its place.
    EXPECT_EQ(plain._downloadDirectory(), home + QStringLiteral("/Downloads/Kivelo"));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/Downloads/Kivelo")).isDir());
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/Documents/Kivelo")));
}

TEST(DownloadNames, SanitizedFileNames)
{
    // 200 plain letters, past the 180-unit cap.
    const QString long200(200, u'a');
    const struct
    {
        QString name;
        QString expected;
    } cases[] = {
        {QStringLiteral("Night: Part 2?.mkv"), QStringLiteral("Night_ Part 2_.mkv")},
        {QStringLiteral("a\\b/c:d*e?f\"g<h>i|j.mp4"), QStringLiteral("a_b_c_d_e_f_g_h_i_j.mp4")},
        {QStringLiteral("Tab\there\nnew\x01.mp4"), QStringLiteral("Tab_here_new_.mp4")},
        {QStringLiteral("Del\x7f.mp4"), QStringLiteral("Del_.mp4")},
        {QStringLiteral("CaSe Kept.MP4"), QStringLiteral("CaSe Kept.MP4")},
        {QStringLiteral("Ümlaut キー 🎬.mp4"), QStringLiteral("Ümlaut キー 🎬.mp4")},
        {QStringLiteral("  spaced  .mp4"), QStringLiteral("  spaced  .mp4")},
        {QStringLiteral("Trailing... "), QStringLiteral("Trailing")},
        {QStringLiteral("CON.mp4"), QStringLiteral("_CON.mp4")},
        {QStringLiteral("nul.mp4"), QStringLiteral("_nul.mp4")},
        {QStringLiteral("Com1.mp4"), QStringLiteral("_Com1.mp4")},
        {QStringLiteral("LPT9.tar.mp4"), QStringLiteral("_LPT9.tar.mp4")},
        {QStringLiteral("CONSOLE.mp4"), QStringLiteral("CONSOLE.mp4")},
        {QStringLiteral("COM10.mp4"), QStringLiteral("COM10.mp4")},
        {QStringLiteral(".mp4"), QStringLiteral("Untitled.mp4")},
        {QStringLiteral("  .mp4"), QStringLiteral("Untitled.mp4")},
        {QStringLiteral("..."), QStringLiteral("Untitled")},
        {long200 + QStringLiteral(".mkv"), QString(176, u'a') + QStringLiteral(".mkv")},
        {QString(181, u'a'), QString(180, u'a')},
        {QString(180, u'a'), QString(180, u'a')},
        {QString(177, u'a') + QStringLiteral(".mkv"), QString(176, u'a') + QStringLiteral(".mkv")},
    };
    // The table shows: the forbidden characters, control characters and DEL each become '_';
    // trailing dots and blanks are removed; a device name before the first dot, in any case, gets
    // a leading '_', while CONSOLE and COM10 do not; an empty name becomes "Untitled"; and names
    // are cut to 180 UTF-16 units with the extension kept, so 177 letters and ".mkv" give 176
    // letters and ".mkv".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(DownloadService::_sanitize(c.name), c.expected);
    }
    // Long names of wide characters stay within what file systems take, and a
    // character is never cut in half.
    const QString emoji =
        QString(120, u'x').replace(u'x', QStringLiteral("🎬")) + QStringLiteral(".mp4");
    // 120 clappers are 240 UTF-16 units and 480 bytes of UTF-8; the result must fit 240 bytes and
    // 180 units, end on a whole clapper and keep ".mp4".
    const QString capped = DownloadService::_sanitize(emoji);
    EXPECT_TRUE(capped.endsWith(QStringLiteral("🎬.mp4")));
    EXPECT_LE(capped.toUtf8().size(), 240);
    EXPECT_LE(capped.size(), 180);
    // 150 three-byte letters are 450 bytes, so the byte cap applies before the 180-unit one.
    const QString cjk = QString(150, QChar(0x30AD)) + QStringLiteral(".mkv");
    EXPECT_LE(DownloadService::_sanitize(cjk).toUtf8().size(), 240);
    EXPECT_TRUE(DownloadService::_sanitize(cjk).endsWith(QStringLiteral("キ.mkv")));
}

TEST(DownloadNames, LongTitlesAreCutToTheSameNamesWhateverTheirLength)
{
    // A title of a million characters is cut at once, not one character at a
    // time; the names are those the character-wise cut gives.
    constexpr qsizetype million = 1'000'000;
    const auto repeat = [](const QString &piece, qsizetype times) { return piece.repeated(times); };
    // One clapper is two UTF-16 units and four UTF-8 bytes.
    const QString clapper = QStringLiteral("\U0001F3AC"); // two UTF-16 units, four bytes
    const struct
    {
        const char *name;
        QString title;
        QString expected;
    } cases[] = {
        {"plain letters", QString(million, u'a') + QStringLiteral(".mkv"),
         QString(176, u'a') + QStringLiteral(".mkv")},
        {"no extension", QString(million, u'a'), QString(180, u'a')},
        {"two-byte letters", QString(million, QChar(0x00E9)) + QStringLiteral(".mp4"),
         QString(118, QChar(0x00E9)) + QStringLiteral(".mp4")},
        {"three-byte letters", QString(million, QChar(0x30AD)) + QStringLiteral(".mkv"),
         QString(78, QChar(0x30AD)) + QStringLiteral(".mkv")},
        {"pairs of units", repeat(clapper, million / 2) + QStringLiteral(".mp4"),
         repeat(clapper, 59) + QStringLiteral(".mp4")},
        {"pairs after one unit",
         QStringLiteral("x") + repeat(clapper, million / 2) + QStringLiteral(".mp4"),
         QStringLiteral("x") + repeat(clapper, 58) + QStringLiteral(".mp4")},
        {"dots and blanks at the cut",
         QStringLiteral("a") + repeat(QStringLiteral(" ."), million) + QStringLiteral("b.mp4"),
         QStringLiteral("a.mp4")},
        {"only blanks before the cut", QString(million, u' ') + QStringLiteral("x.mp4"),
         QStringLiteral("Untitled.mp4")},
        {"an extension too long to be one", QStringLiteral("a.") + QString(million, u'b'),
         QStringLiteral("a.") + QString(178, u'b')},
        {"forbidden characters",
         repeat(QStringLiteral("a:b?"), million / 4) + QStringLiteral(".mkv"),
         repeat(QStringLiteral("a_b_"), 44) + QStringLiteral(".mkv")},
        {"a device name in front",
         QStringLiteral("CON.") + QString(million, u'a') + QStringLiteral(".mp4"),
         QStringLiteral("_CON.") + QString(171, u'a') + QStringLiteral(".mp4")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The expected names follow the byte cap of 240: 118 two-byte letters and ".mp4" make 240
        // bytes; 78 three-byte letters make 234 bytes and ".mkv" 238, while a 79th would pass 240;
        // 59 clappers and ".mp4" make 240; "x" and 58 clappers make 237 with ".mp4"; "a_b_" 44
        // times and ".mkv" make 180 units; "_CON." and 171 letters and ".mp4" make 180 too. A cut
        // ending in blanks and dots is trimmed back to "a", and a name of blanks only becomes
        // "Untitled".
        EXPECT_EQ(DownloadService::_sanitize(c.title), c.expected);
    }
}

TEST(DownloadNames, PathsComparedAsTheVolumeComparesThem)
{
    const struct
    {
        QString a;
        QString b;
        // Whether the keys match when case counts.
        bool sameWhereCaseCounts;
        // Whether they match when case is ignored.
        bool sameWhereItDoesNot;
    } cases[] = {
        {QStringLiteral("/d/Kivelo/It.mp4"), QStringLiteral("/d/Kivelo/It.mp4"), true, true},
        {QStringLiteral("/d/Kivelo/It.mp4"), QStringLiteral("/d/Kivelo/IT.mp4"), false, true},
        {QStringLiteral("/d/Kivelo/It.mp4"), QStringLiteral("/d/kivelo/it.MP4"), false, true},
        {QStringLiteral("/d/Kivelo/\u00dcber.mp4"), QStringLiteral("/d/Kivelo/\u00fcber.mp4"),
         false, true},
        {QStringLiteral("/d/Kivelo/\u039f\u03a3.mp4"), QStringLiteral("/d/Kivelo/\u03bf\u03c2.mp4"),
         false, true}, // final sigma
        {QStringLiteral("/d/Kivelo/\u00e9t\u00e9.mp4"),
         QStringLiteral("/d/Kivelo/e\u0301te\u0301.mp4"), false, true}, // composed or not
        {QStringLiteral("/d/Kivelo/\u00c9t\u00e9.mp4"),
         QStringLiteral("/d/Kivelo/e\u0301te\u0301.mp4"), false, true},
        {QStringLiteral("/d/Kivelo/It.mp4"), QStringLiteral("/d/Kivelo/It (2).mp4"), false, false},
        {QStringLiteral("/d/Kivelo/It.mp4"), QStringLiteral("/d/Kivelo/Id.mp4"), false, false},
        {QStringLiteral("/d/Kivelo/Stra\u00dfe.mp4"), QStringLiteral("/d/Kivelo/Strasse.mp4"),
         false, false},
        {QStringLiteral("/d/Kivelo/I.mp4"), QStringLiteral("/d/Kivelo/\u0130.mp4"), false,
         false}, // dotted capital I is another letter
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.a + QStringLiteral(" | ") + c.b).toStdString());
        EXPECT_EQ(DownloadService::_pathKey(c.a, true) == DownloadService::_pathKey(c.b, true),
                  c.sameWhereCaseCounts);
        EXPECT_EQ(DownloadService::_pathKey(c.a, false) == DownloadService::_pathKey(c.b, false),
                  c.sameWhereItDoesNot);
    }
}

TEST(DownloadNames, ExtensionsOfVideoContainersOnly)
{
    const struct
    {
        const char *url;
        const char *extension;
    } cases[] = {
        {"http://h/videos/night.mkv", ".mkv"},
        {"http://h/videos/night.mkv?token=a.exe#frag.avi", ".mkv"},
        {"http://h/videos/night", ".mp4"},
        {"http://h/videos/", ".mp4"},
        {"http://h/videos.d/night", ".mp4"},
        {"http://h/.mkv", ".mp4"}, // only a leading dot: no extension
        {"http://h/a.b.webm", ".webm"},
        {"http://h/a.MOV", ".MOV"},
        {"http://h/a.ts", ".ts"},
        {"http://h/a.m4v", ".m4v"},
        {"http://h/a.avi", ".avi"},
        {"http://h/setup.exe", ".mp4"},
        {"http://h/page.html", ".mp4"},
        {"http://h/run.desktop", ".mp4"},
        {"http://h/name.", ".mp4"},
        {"http://h/evil%2Fname.exe", ".mp4"},
        {"http://h/clip%2Emkv", ".mkv"},
        {"", ".mp4"},
        {"not a url at all", ".mp4"},
        {"http://[::1/x.mkv", ".mp4"}, // cannot be parsed: no path
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        // Only video container extensions are taken from the path, with their case kept; the query
        // and fragment are never looked at; "%2E" is read as a dot; a name that is only a leading
        // dot, ends in a dot, or cannot be parsed, and any other extension, give ".mp4".
        EXPECT_EQ(DownloadService::_extFromUrl(QString::fromUtf8(c.url)),
                  QString::fromLatin1(c.extension));
    }
}

TEST(DownloadNames, RandomIdIsTheTimeAndFiveDigits)
{
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString id = DownloadService::_randomId();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // A millisecond time stamp of thirteen digits and five more digits.
    ASSERT_GE(id.size(), 18);
    bool digits = false;
    id.toULongLong(&digits);
    EXPECT_TRUE(digits) << id.toStdString();
    // Everything but the last five digits is the time, which falls between the readings taken
    // before and after.
    const qint64 stamp = id.left(id.size() - 5).toLongLong();
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);
    // The last five digits are at most 99998.
    EXPECT_LE(id.right(5).toInt(), 99998);
}

} // namespace
