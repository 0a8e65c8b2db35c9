// One running copy per user, tested with separate processes that claim the
// lock as the app does: the second hands over and ends, a crashed copy's
// lock is taken over, and a copy that holds the lock but never answers is
// reported rather than waited on for ever.
#include "platform/single_instance.h"

#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using kivelo::SingleInstance;

namespace {

class Probe
{
public:
    explicit Probe(const QString &folder, int waitMs = 5000)
    {
        process.setProgram(QStringLiteral(KIVELO_INSTANCE_PROBE));
        process.setArguments({folder, QString::number(waitMs)});
        process.start();
    }
    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    /// Waits until the probe has printed `line` (a whole line).
    bool saw(const QByteArray &line, int ms = 10000)
    {
        return QTest::qWaitFor(
            [&] {
                output += process.readAllStandardOutput();
                return output.split('\n').contains(line);
            },
            ms);
    }
    int countOf(const QByteArray &line)
    {
        output += process.readAllStandardOutput();
        return int(output.split('\n').count(line));
    }
    /// Waits for the probe to end; its exit status, or -1 when it did not.
    int finished(int ms = 10000)
    {
        if (!process.waitForFinished(ms))
            return -1;
        output += process.readAllStandardOutput();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QProcess process;
    QByteArray output;
};

TEST(SingleInstanceTest, ASecondLaunchHandsOverAndEnds)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    Probe first(home.path());
    ASSERT_TRUE(first.saw("primary")) << first.output.toStdString();

    for (int launch = 1; launch <= 2; ++launch) {
        SCOPED_TRACE(launch);
        Probe second(home.path());
        EXPECT_EQ(second.finished(), 0);
        EXPECT_EQ(second.output, "handed-over\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.countOf("activated") == launch; }, 10000))
            << first.output.toStdString();
    }
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST(SingleInstanceTest, EachDataFolderHasItsOwnCopy)
{
    QTemporaryDir one;
    QTemporaryDir two;
    ASSERT_TRUE(one.isValid() && two.isValid());
    Probe first(one.path());
    Probe second(two.path());
    EXPECT_TRUE(first.saw("primary"));
    EXPECT_TRUE(second.saw("primary")) << second.output.toStdString();
}

TEST(SingleInstanceTest, ACrashedCopysLockIsTakenOver)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        Probe crashed(home.path());
        ASSERT_TRUE(crashed.saw("primary"));
        crashed.process.kill(); // no clean-up: the lock and socket files stay
        ASSERT_TRUE(crashed.process.waitForFinished(5000));
    }
    ASSERT_TRUE(QFile::exists(home.filePath(QStringLiteral("kivelo.lock"))));

    Probe next(home.path());
    ASSERT_TRUE(next.saw("primary")) << next.output.toStdString();
    // ... and it listens: a launch after it hands over.
    Probe later(home.path());
    EXPECT_EQ(later.finished(), 0);
    EXPECT_EQ(later.output, "handed-over\n");
}

TEST(SingleInstanceTest, ACopyThatNeverAnswersIsReportedWithinTheWait)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // This test process holds the lock and does not listen, as a copy that
    // hangs while starting would.
    QLockFile lock(home.filePath(QStringLiteral("kivelo.lock")));
    ASSERT_TRUE(lock.tryLock(0));
    Probe second(home.path(), 300);
    EXPECT_EQ(second.finished(), 1);
    EXPECT_EQ(second.output, "unreachable\n");
}

TEST(SingleInstanceTest, TheCopyEndingFreesTheLock)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    {
        Probe first(home.path());
        ASSERT_TRUE(first.saw("primary"));
        first.process.closeWriteChannel(); // quits as the app does
        EXPECT_EQ(first.finished(), 0);
    }
    Probe next(home.path());
    EXPECT_TRUE(next.saw("primary")) << next.output.toStdString();
}

} // namespace
