// The download task record and its list file: what is written, how every
// kind of damaged file reads, and that saves never leave a mixed file.
#include "common/errors.h"
#include "download_printers.h"
#include "models/download_task_info.h"
#include "services/download_store.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"
#include "support/wait_task.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using kivelo::DownloadStatus;
using kivelo::DownloadStore;
using kivelo::DownloadTaskInfo;
using kivelo::DownloadTaskList;
using kivelo::FormatError;
using kivelo::test::readAll;
using kivelo::test::waitTask;
using kivelo::test::writeAll;

namespace {

// Every field gets a value unlike a default record's, so a round trip that drops or swaps a field
// shows as a mismatch. downloadedBytes, 2254857830, is above 2147483647, so a signed 32-bit field
// would also be caught.
DownloadTaskInfo sampleTask(const QString &id, DownloadStatus status = DownloadStatus::paused)
{
    DownloadTaskInfo task;
    task.id = id;
    // The colon, question mark and spaces are not escaped by JSON, so the expected dump below can
    // spell the title exactly as built here.
    task.title = QStringLiteral("Night: Part 2? ") + id;
    task.url = QStringLiteral("http://host/videos/") + id + QStringLiteral(".mkv");
    task.filePath = QStringLiteral("/home/u/Downloads/Kivelo/") + id + QStringLiteral(".mkv");
    task.thumbnailUrl = QStringLiteral("http://img/") + id;
    task.createdAt = 1700000000123;
    task.progress = 42;
    task.totalBytes = 5368709120; // past 32 bits
    task.downloadedBytes = 2254857830;
    task.status = status;
    return task;
}

// The expected text fixes both the key order and the compact form of toJson's output. The loop
// then checks that each of the six states survives being written and read back, with every other
// field unchanged.
TEST(DownloadTaskInfo, WritesEveryKeyInOrderAndReadsItBack)
{
    // The twenty-digit id is written quoted in the expected dump, so it passes through as text and
    // never as a number.
    const DownloadTaskInfo task = sampleTask(QStringLiteral("17000000001234501234"));
    EXPECT_EQ(task.toJson().dump(),
              R"({"id":"17000000001234501234","title":"Night: Part 2? 17000000001234501234",)"
              R"("url":"http://host/videos/17000000001234501234.mkv",)"
              R"("filePath":"/home/u/Downloads/Kivelo/17000000001234501234.mkv",)"
              R"("thumbnailUrl":"http://img/17000000001234501234","createdAt":1700000000123,)"
              R"("progress":42,"totalBytes":5368709120,"downloadedBytes":2254857830,)"
              R"("status":"paused"})");
    for (const DownloadStatus status :
         {DownloadStatus::queued, DownloadStatus::downloading, DownloadStatus::paused,
          DownloadStatus::completed, DownloadStatus::failed, DownloadStatus::canceled}) {
        DownloadTaskInfo t = task;
        t.status = status;
        // Parsing the dumped text, rather than handing toJson's value straight back, makes the
        // check go through the same text a saved file would hold.
        const nlohmann::json back = nlohmann::json::parse(t.toJson().dump());
        EXPECT_EQ(DownloadTaskInfo::fromJson(back), t) << back.dump();
    }
}

// Each expected record starts from a default one, so it only sets the fields the input should
// change.
TEST(DownloadTaskInfo, ReadsMissingOddAndForeignValues)
{
    const struct
    {
        const char *json;
        DownloadTaskInfo expected;
    } cases[] = {
        {R"({})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("Unknown");
             return t;
         }()},
        {R"({"id":null,"title":null,"url":null,"createdAt":null,"status":null})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("Unknown");
             return t;
         }()},
        // Text keys take the text form of any value; an empty title stays empty.
        {R"({"id":12345,"title":"","url":true,"filePath":1.5,"thumbnailUrl":[1]})",
         [] {
             DownloadTaskInfo t;
             t.id = QStringLiteral("12345");
             t.url = QStringLiteral("true");
             t.filePath = QStringLiteral("1.5");
             t.thumbnailUrl = QStringLiteral("[1]");
             return t;
         }()},
        // Numbers are cut toward zero; 1.5e9 is a whole number of bytes.
        {R"({"title":"T","totalBytes":1.5e9,"downloadedBytes":99.9,"createdAt":-1.7,"progress":42.9})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("T");
             t.totalBytes = 1500000000;
             t.downloadedBytes = 99;
             t.createdAt = -1;
             t.progress = 42;
             return t;
         }()},
        // A percentage outside 0..100 is held to its range.
        {R"({"title":"T","progress":250})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("T");
             t.progress = 100;
             return t;
         }()},
        {R"({"title":"T","progress":-3})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("T");
             return t;
         }()},
        // Names of states are compared exactly.
        {R"({"title":"T","status":"Completed"})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("T");
             return t;
         }()},
        {R"({"title":"T","status":"completed ","extra":{"a":1}})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("T");
             return t;
         }()},
        {R"({"title":"T","status":"canceled"})",
         [] {
             DownloadTaskInfo t;
             t.title = QStringLiteral("T");
             t.status = DownloadStatus::canceled;
             return t;
         }()},
    };
    for (const auto &c : cases) {
        // On a failure, the input text is printed beside the mismatch.
        SCOPED_TRACE(c.json);
        EXPECT_EQ(DownloadTaskInfo::fromJson(nlohmann::json::parse(c.json)), c.expected);
    }
}

TEST(DownloadTaskInfo, FailureReasonIsKeptWithAFailedTaskAndOddValuesIgnored)
{
    using kivelo::DownloadFailure;
    using Kind = kivelo::DownloadFailureKind;
    // Written after "status", only for a failed task with a reason.
    DownloadTaskInfo task = sampleTask(QStringLiteral("1"), DownloadStatus::failed);
    // A failure pairs a kind with an HTTP status code.
    task.failure = {Kind::serverRefused, 404};
    EXPECT_TRUE(task.toJson().dump().ends_with(
        R"("status":"failed","failureReason":"serverRefused","failureStatus":404})"));
    // With noRoom and a status of 0, no failureStatus key is written at all.
    task.failure = {Kind::noRoom, 0};
    EXPECT_TRUE(task.toJson().dump().ends_with(R"("status":"failed","failureReason":"noRoom"})"));
    // An empty failure writes nothing after status, even for a failed task.
    task.failure = {};
    EXPECT_TRUE(task.toJson().dump().ends_with(R"("status":"failed"})"));
    // All seven kinds are written and read back. serverRefused carries 503 because the reading
    // cases below drop a status under any other kind.
    for (const Kind kind : {Kind::noRoom, Kind::serverRefused, Kind::connectionLost, Kind::stalled,
                            Kind::unwritable, Kind::unreachable, Kind::badAddress}) {
        DownloadTaskInfo t = task;
        t.failure = {kind, kind == Kind::serverRefused ? 503 : 0};
        const nlohmann::json back = nlohmann::json::parse(t.toJson().dump());
        EXPECT_EQ(DownloadTaskInfo::fromJson(back), t) << back.dump();
    }

    // Read back when it makes sense; anything else is no reason, never a
    // damaged list.
    const struct
    {
        const char *json;
        DownloadFailure expected;
    } cases[] = {
        {R"({"status":"failed","failureReason":"stalled"})", {Kind::stalled, 0}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":500})",
         {Kind::serverRefused, 500}},
        {R"({"status":"failed","failureReason":"serverRefused"})", {Kind::serverRefused, 0}},
        {R"({"status":"failed"})", {}},
        {R"({"status":"failed","failureReason":null})", {}},
        {R"({"status":"failed","failureReason":3})", {}},
        {R"({"status":"failed","failureReason":{"kind":"noRoom"}})", {}},
        {R"({"status":"failed","failureReason":["noRoom"]})", {}},
        {R"({"status":"failed","failureReason":"NoRoom"})", {}},
        {R"({"status":"failed","failureReason":"diskOnFire"})", {}},
        {R"({"status":"failed","failureReason":"none"})", {}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":"404"})",
         {Kind::serverRefused, 0}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":404.5})",
         {Kind::serverRefused, 0}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":99})",
         {Kind::serverRefused, 0}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":600})",
         {Kind::serverRefused, 0}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":-404})",
         {Kind::serverRefused, 0}},
        {R"({"status":"failed","failureReason":"serverRefused","failureStatus":18446744073709551615})",
         {Kind::serverRefused, 0}},
        // A status only goes with a refusal.
        {R"({"status":"failed","failureReason":"stalled","failureStatus":404})",
         {Kind::stalled, 0}},
        // Only a failed task has a reason.
        {R"({"status":"completed","failureReason":"noRoom"})", {}},
        {R"({"status":"paused","failureReason":"stalled"})", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        DownloadTaskInfo read;
        // A malformed reason must never throw, unlike a non-number under a number key in the next
        // test.
        ASSERT_NO_THROW(read = DownloadTaskInfo::fromJson(nlohmann::json::parse(c.json)));
        EXPECT_EQ(read.failure, c.expected);
    }
}

// Text keys turn any value into text, but number keys have no such fallback: a string, boolean,
// array or object there throws FormatError.
TEST(DownloadTaskInfo, NonNumberUnderANumberKeyIsRefused)
{
    for (const char *json : {R"({"totalBytes":"12"})", R"({"progress":true})",
                             R"({"createdAt":[1]})", R"({"downloadedBytes":{}})"}) {
        SCOPED_TRACE(json);
        EXPECT_THROW(DownloadTaskInfo::fromJson(nlohmann::json::parse(json)), FormatError);
    }
}

// Each test gets its own temporary directory. The support folder under it starts out missing, so
// init must create it.
class DownloadStoreTest : public ::testing::Test
{
protected:
    // Asserting here stops the test before any path under a failed temporary directory is used.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString folder() const { return dir.path() + QStringLiteral("/support"); }
    QString file() const { return folder() + QStringLiteral("/downloads.json"); }

    /// A store started over a file holding `bytes`.
    void startWith(DownloadStore &store, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        writeAll(file(), bytes);
        waitTask(store.init(folder()));
    }

    QTemporaryDir dir;
};

TEST_F(DownloadStoreTest, FirstStartMakesTheFolderAndAnEmptyList)
{
    DownloadStore store;
    // Nothing is written before there is a file.
    waitTask(store.save());
    // Neither support nor deeper exists yet, so init creates both levels.
    waitTask(store.init(folder() + QStringLiteral("/deeper")));
    // The new file holds exactly the two bytes of an empty JSON array.
    EXPECT_EQ(readAll(folder() + QStringLiteral("/deeper/downloads.json")), "[]");
    EXPECT_TRUE(store.tasks().isEmpty());
}

TEST_F(DownloadStoreTest, SavedListReadsBackInOrder)
{
    DownloadTaskList written;
    {
        DownloadStore store;
        waitTask(store.init(folder()));
        // The ids are out of alphabetical order, so a match proves insertion order is kept, not a
        // sorted one.
        for (const char *id : {"c", "a", "b"}) {
            store.upsert(sampleTask(QString::fromLatin1(id)));
            written.append(sampleTask(QString::fromLatin1(id)));
        }
        waitTask(store.save());
    }
    DownloadStore again;
    waitTask(again.init(folder()));
    EXPECT_EQ(again.tasks(), written);
    // Written compactly, in UTF-8.
    EXPECT_FALSE(readAll(file()).contains('\n'));
}

TEST_F(DownloadStoreTest, UpsertKeepsThePlaceAndRemoveDropsEveryCopy)
{
    DownloadStore store;
    store.upsert(sampleTask(QStringLiteral("a")));
    store.upsert(sampleTask(QStringLiteral("b")));
    store.upsert(sampleTask(QStringLiteral("c")));
    DownloadTaskInfo changed = sampleTask(QStringLiteral("a"), DownloadStatus::completed);
    // Upserting an existing id replaces the record where it stands: it stays at index 0 rather
    // than moving to the end.
    store.upsert(changed);
    ASSERT_EQ(store.tasks().size(), 3);
    EXPECT_EQ(store.tasks().at(0), changed);

    const DownloadTaskList before = store.tasks();
    // Removing an id that is not in the list changes nothing.
    store.remove(QStringLiteral("unknown"));
    EXPECT_EQ(store.tasks(), before);
    store.remove(QStringLiteral("b"));
    EXPECT_EQ(store.tasks().size(), 2);
    // With b gone, c moves up to index 1 and a keeps index 0.
    EXPECT_EQ(store.tasks().at(1).id, QStringLiteral("c"));
}

TEST_F(DownloadStoreTest, ElementsThatAreNotObjectsAreSkipped)
{
    DownloadStore store;
    // Numbers, strings, nulls and arrays are dropped. The two objects keep their order, and the
    // one with no title reads as "Unknown".
    startWith(store, R"([1, "x", null, {"id":"a","status":"completed"}, [], {"id":"b"}])");
    ASSERT_EQ(store.tasks().size(), 2);
    EXPECT_EQ(store.tasks().at(0).id, QStringLiteral("a"));
    EXPECT_EQ(store.tasks().at(0).status, DownloadStatus::completed);
    EXPECT_EQ(store.tasks().at(1).title, QStringLiteral("Unknown"));
}

TEST_F(DownloadStoreTest, UnreadableFileEmptiesTheListAndIsKeptAside)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "downloads"},
        {"cut short", R"([{"id":"a","title":"Dune")"},
        {"empty file", ""},
        {"a number key holding text", R"([{"id":"a"},{"id":"b","totalBytes":"12"}])"},
        {"bytes that are not UTF-8", "[{\"id\":\"\xff\xfe\"}]"},
        // Found by fuzzing: written out as the title's text, this exhausted the stack.
        {"a title nested a million deep",
         "[{\"title\":" + QByteArray(1'000'000, '[') + QByteArray(1'000'000, ']') + "}]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The copy from the previous case is removed so that each case checks only its own bytes.
        QFile::remove(file() + QStringLiteral(".bad"));
        DownloadStore store;
        startWith(store, c.bytes);
        EXPECT_TRUE(store.tasks().isEmpty());
        // Untouched until the next save, which keeps it beside the new list.
        EXPECT_EQ(readAll(file()), c.bytes);
        store.upsert(sampleTask(QStringLiteral("new")));
        waitTask(store.save());
        // After the save, the damaged bytes sit unchanged in downloads.json.bad beside the new
        // list.
        EXPECT_EQ(readAll(file() + QStringLiteral(".bad")), c.bytes);
        DownloadStore again;
        waitTask(again.init(folder()));
        ASSERT_EQ(again.tasks().size(), 1);
        EXPECT_EQ(again.tasks().at(0).id, QStringLiteral("new"));
        // Moved once: a later save leaves the damaged copy alone.
        again.upsert(sampleTask(QStringLiteral("newer")));
        waitTask(again.save());
        EXPECT_EQ(readAll(file() + QStringLiteral(".bad")), c.bytes);
    }
}

// A top-level value that is not an array leaves in memory whatever list is already there, rather
// than emptying it.
TEST_F(DownloadStoreTest, TopLevelValueThatIsNotAListKeepsTheList)
{
    DownloadStore store;
    startWith(store, R"([{"id":"a"},{"id":"b"}])");
    ASSERT_EQ(store.tasks().size(), 2);
    for (const QByteArray &other :
         {QByteArray(R"({"id":"c"})"), QByteArray("null"), QByteArray("\"[]\""), QByteArray("7")}) {
        SCOPED_TRACE(other.toStdString());
        writeAll(file(), other);
        // _load rereads the file in the same store, so the two records loaded earlier are what
        // must survive.
        waitTask(store._load());
        EXPECT_EQ(store.tasks().size(), 2);
    }
    // At start-up the list it keeps is the empty one.
    DownloadStore fresh;
    waitTask(fresh.init(folder()));
    EXPECT_TRUE(fresh.tasks().isEmpty());
}

TEST_F(DownloadStoreTest, OverlappingSavesLeaveTheLastListStarted)
{
    DownloadStore store;
    waitTask(store.init(folder()));
    // Many saves in flight at once, each of a longer list; none awaited
    // before the last is called.
    std::vector<QCoro::Task<>> saves;
    // Each of the 40 saves starts with a list one record longer than the one before.
    for (int i = 0; i < 40; ++i) {
        DownloadTaskInfo task = sampleTask(QStringLiteral("t%1").arg(i));
        // Long records, so a write takes a while.
        task.title = QString(4000, QChar(u'a' + i % 26));
        store.upsert(task);
        saves.push_back(store.save());
    }
    // No save is awaited until all 40 have been started.
    for (auto &save : saves)
        waitTask(std::move(save));
    const nlohmann::json saved = nlohmann::json::parse(readAll(file()).toStdString());
    ASSERT_TRUE(saved.is_array());
    // Forty entries ending in t39 show the file holds the last list started, not an earlier save
    // that finished later.
    EXPECT_EQ(saved.size(), 40u);
    EXPECT_EQ(saved.back()["id"], "t39");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), QStringList{QStringLiteral("downloads.json")});
}

TEST_F(DownloadStoreTest, SaveThatCannotReplaceTheFileThrows)
{
    DownloadStore store;
    startWith(store, R"([{"id":"a"}])");
    // A folder where the file belongs (permissions would not stop a test
    // running as root).
    ASSERT_TRUE(QFile::remove(file()));
    // mkpath turns the file's path into a directory, so replacing it with the new list must fail.
    ASSERT_TRUE(QDir().mkpath(file()));
    store.upsert(sampleTask(QStringLiteral("b")));
    EXPECT_THROW(waitTask(store.save()), kivelo::Error);
    // The failed save leaves the directory where it was.
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

} // namespace
