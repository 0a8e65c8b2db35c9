// A process killed with SIGKILL in the middle of a large catalogue store must
// leave a file that opens, passes SQLite's integrity check and holds either
// the rows before that store or all rows of it, never a mix.

#include "db_test_support.h"
#include "services/history_db.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

using namespace kivelo;
using namespace kivelo::test;

namespace {

constexpr int titlesPerStore = 20'000;

struct KillPoint
{
    int generation;  // kill after the writer announces this store...
    double fraction; // ...once this share of an earlier whole store's duration has passed
};

void PrintTo(const KillPoint &p, std::ostream *os)
{
    *os << "store " << p.generation << " + " << p.fraction << " of a store";
}

class CrashTest : public TempDirTest, public ::testing::WithParamInterface<KillPoint>
{
protected:
    /// Reads the writer's lines until `stopLine` (or its end); keeps the
    /// number of the last store that returned.
    bool readUntil(QProcess &writer, const QByteArray &stopLine)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            while (writer.canReadLine()) {
                const QByteArray line = writer.readLine().trimmed();
                if (line.startsWith("begin "))
                    beganAt = clock.elapsed();
                if (line.startsWith("done ")) {
                    lastDone = line.mid(5).toInt();
                    storeMs = clock.elapsed() - beganAt;
                }
                if (!stopLine.isEmpty() && line == stopLine)
                    return true;
            }
            if (writer.state() == QProcess::NotRunning || timer.elapsed() > 60'000)
                return false;
            writer.waitForReadyRead(100);
        }
    }

    int lastDone = 0;
    QElapsedTimer clock;
    qint64 beganAt = 0;
    qint64 storeMs = 0; // how long the last whole store took
};

TEST_P(CrashTest, KilledStoreLeavesOldOrNewRows)
{
    const KillPoint point = GetParam();
    const QString path = file();

    clock.start();
    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    writer.start(QStringLiteral(KIVELO_DB_CRASH_WRITER), {path, QString::number(titlesPerStore)});
    ASSERT_TRUE(writer.waitForStarted());
    ASSERT_TRUE(readUntil(writer, "begin " + QByteArray::number(point.generation)))
        << "the writer stopped early";
    // Spread the kills over the whole store, its commit and the checkpoint after it.
    QThread::msleep(qRound64(point.fraction * double(storeMs)));
    writer.kill(); // SIGKILL: no cleanup of any kind
    ASSERT_TRUE(writer.waitForFinished());
    ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit);
    readUntil(writer, {}); // lines written before the kill

    {
        HistoryDb db(path);
        const QList<Movie> movies = waitTask(db.fetchMovies());
        EXPECT_TRUE(movies.isEmpty() || movies.size() == titlesPerStore) << movies.size();
    }

    RawDb raw(path);
    EXPECT_EQ(raw.rows("PRAGMA integrity_check"), QStringList{"ok"});
    const QStringList generations =
        raw.rows("SELECT name, COUNT(*), MIN(views), MAX(views) FROM movies GROUP BY name");
    if (lastDone == 0 && generations.isEmpty())
        return; // killed during the first store: nothing was stored, which is the old state
    ASSERT_EQ(generations.size(), 1) << generations.join(", ").toStdString();
    const QStringList fields = generations.first().split(u'|');
    const int stored = fields.at(0).mid(4).toInt(); // "gen N"
    EXPECT_EQ(fields.at(1).toInt(), titlesPerStore);
    EXPECT_EQ(fields.at(2), fields.at(3));
    // The store that was running either committed completely or not at all.
    EXPECT_TRUE(stored == lastDone || stored == lastDone + 1)
        << "stored generation " << stored << ", last finished " << lastDone;
}

INSTANTIATE_TEST_SUITE_P(KillPoints, CrashTest,
                         ::testing::Values(KillPoint{1, 0.0}, KillPoint{3, 0.0}, KillPoint{3, 0.3},
                                           KillPoint{3, 0.6}, KillPoint{3, 0.85},
                                           KillPoint{3, 0.95}, KillPoint{3, 1.0},
                                           KillPoint{3, 1.05}),
                         [](const auto &info) {
                             return "store" + std::to_string(info.param.generation) + "_at" +
                                    std::to_string(qRound(info.param.fraction * 100)) + "percent";
                         });

} // namespace
