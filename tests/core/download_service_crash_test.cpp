// A download killed with SIGKILL at several points while its file arrives and
// its list is saved again and again: the list file always reads whole, and the
// next start finds the task paused and can fetch it again.
#include "download_printers.h"
#include "download_server.h"
#include "services/download_service.h"
#include "support/file_bytes.h"
#include "support/qt_printers.h"
#include "support/wait_task.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using kivelo::DownloadService;
using kivelo::DownloadStatus;
using kivelo::test::DownloadServer;
using kivelo::test::readAll;
using kivelo::test::waitTask;

namespace {

/// The saved progress of the only task, or -1 while the file holds none.
int savedProgress(const QString &listFile)
{
    try {
        const nlohmann::json list = nlohmann::json::parse(readAll(listFile).toStdString());
        if (list.size() == 1 && list[0]["status"] == "downloading")
            return list[0]["progress"].get<int>();
    } catch (...) {
    }
    return -1;
}

TEST(DownloadCrash, KilledMidDownloadStartsAgainPaused)
{
    constexpr qint64 size = 10'000'000;
    DownloadServer server;
    const QString url = server.url(QStringLiteral("/file/%1/film.mkv?rate=5000000").arg(size));
    // Killed early, while saves follow each other closely, and late.
    constexpr int killPoints[] = {1, 7, 23, 48};
    for (const int killAt : killPoints) {
        SCOPED_TRACE(killAt);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString support = dir.path() + QStringLiteral("/support");
        const QString downloads = dir.path() + QStringLiteral("/Downloads");
        const QString listFile = support + QStringLiteral("/downloads.json");

        QProcess runner;
        runner.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // A publication, and so a save, at every point.
        runner.start(QStringLiteral(KIVELO_DOWNLOAD_RUNNER),
                     {support, downloads, url, QStringLiteral("Film"), QStringLiteral("1")});
        ASSERT_TRUE(runner.waitForStarted());
        ASSERT_TRUE(QTest::qWaitFor([&] { return savedProgress(listFile) >= killAt; }, 20000))
            << runner.readAllStandardOutput().toStdString();
        runner.kill(); // SIGKILL
        ASSERT_TRUE(runner.waitForFinished());

        // Whole JSON, never a half-written list.
        const QByteArray saved = readAll(listFile);
        ASSERT_NO_THROW(nlohmann::json::parse(saved.toStdString())) << saved.toStdString();
        EXPECT_EQ(QDir(support).entryList(QDir::Files),
                  QStringList{QStringLiteral("downloads.json")});

        kivelo::DownloadServiceOptions options;
        options.supportFolder = support;
        options.downloadsFolder = downloads;
        DownloadService service(options);
        waitTask(service.init());
        ASSERT_EQ(service.tasks().size(), 1);
        const kivelo::DownloadTaskInfo task = service.tasks().first();
        EXPECT_EQ(task.status, DownloadStatus::paused);
        EXPECT_GE(task.progress, killAt);
        EXPECT_EQ(task.filePath, downloads + QStringLiteral("/Kivelo/Film.mkv"));
        // The partial file holds the first bytes of the body.
        const QByteArray partial = readAll(task.filePath);
        EXPECT_EQ(partial, DownloadServer::patternBytes(partial.size()));

        // Fetching it again once is enough.
        if (killAt != killPoints[std::size(killPoints) - 1])
            continue;
        waitTask(service.resume(task.id));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return service.tasks().value(0).status == DownloadStatus::completed &&
                       !service.isRunning(task.id);
            },
            30000));
        EXPECT_EQ(readAll(task.filePath), DownloadServer::patternBytes(size));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
