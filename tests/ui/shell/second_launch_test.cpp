// Launching the real program while it runs: the second launch hands over to
// the first and ends at once with status 0, leaving the user's files alone.
#include "models/download_task_info.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kivelo;

namespace {

// Runs the real program with its home and XDG folders redirected, and kills it if it is still
// running when destroyed.
class LaunchedApp
{
public:
    LaunchedApp(const QString &home)
    {
        // Both copies get the same home, so they share one data folder. That shared folder is what
        // lets the second launch find the first.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        process.setProcessEnvironment(env);
        process.setProgram(QStringLiteral(KIVELO_APP_PROGRAM));
        process.start();
    }
    // The first copy is expected to keep running, so this kill is what ends it when the test
    // finishes.
    ~LaunchedApp()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(10000);
        }
    }
    // Waits up to ms for text on stderr. Each read is appended to errors, so a message split
    // across reads, or printed before the call, still matches.
    bool said(const QByteArray &text, int ms = 20000)
    {
        return QTest::qWaitFor(
            [&] {
                errors += process.readAllStandardError();
                return errors.contains(text);
            },
            ms);
    }

    QProcess process;
    QByteArray errors;
};

TEST(SecondLaunchTest, HandsOverToTheRunningCopyAndLeavesItsFilesAlone)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The data folder sits under the XDG_DATA_HOME that LaunchedApp sets. It is made in advance so
    // the list can be written before any launch.
    const QString data = home.path() + QStringLiteral("/data/Kivelo/Kivelo");
    ASSERT_TRUE(QDir().mkpath(data));

    // A finished download in the list: nothing about it changes at start-up.
    DownloadTaskInfo task;
    task.id = QStringLiteral("12345");
    task.title = QStringLiteral("Kept");
    task.url = QStringLiteral("http://127.0.0.1:9/file.mp4");
    task.filePath = home.filePath(QStringLiteral("Kept.mp4"));
    // A completed task, so start-up has nothing to resume or rewrite in the list.
    task.status = DownloadStatus::completed;
    task.progress = 100;
    const QString list = data + QStringLiteral("/downloads.json");
    {
        QFile file(list);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(nlohmann::ordered_json::array({task.toJson()}).dump()));
    }

    LaunchedApp first(home.path());
    ASSERT_TRUE(first.process.waitForStarted(10000));
    // The first copy holds the lock once it has claimed the folder.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(data + QStringLiteral("/kivelo.lock")); }, 20000))
        << first.errors.toStdString();
    // The snapshot is taken only once the lock exists. The final comparison then checks the file
    // as it stood after the first copy claimed the folder.
    const QFileInfo before(list);
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    const QByteArray bytes = listFile.readAll();
    listFile.close();

    LaunchedApp second(home.path());
    // The second launch must end by itself within 20 s; a non-zero exit code shows its stderr.
    ASSERT_TRUE(second.process.waitForFinished(20000)) << "the second launch did not end";
    EXPECT_EQ(second.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.process.exitCode(), 0) << second.process.readAllStandardError().toStdString();

    EXPECT_TRUE(first.said("a later launch asked for the window")) << first.errors.toStdString();
    EXPECT_EQ(first.process.state(), QProcess::Running);

    ASSERT_TRUE(listFile.open(QIODevice::ReadOnly));
    // Both the same bytes and the same modification time are required, so rewriting identical
    // content would also fail.
    EXPECT_EQ(listFile.readAll(), bytes);
    EXPECT_EQ(QFileInfo(list).lastModified(), before.lastModified());
}

} // namespace
