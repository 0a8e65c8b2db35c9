// The kivelo-devserver program as scripts/run starts it: its demo account,
// what it prints, and a port that is already taken.
#include "devserver/devserver_fixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTcpServer>

#include <stdexcept>

namespace kivelo::devserver::test {
namespace {

class DevServerProgramTest : public ::testing::Test
{
protected:
    ~DevServerProgramTest() override
    {
        if (process.state() != QProcess::NotRunning) {
            process.terminate();
            if (!process.waitForFinished(10000))
                process.kill();
        }
    }

    /// Starts the program on a free port with a data folder of the test's own.
    void start(const QStringList &extra)
    {
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KIVELO_DEVSERVER_PROGRAM),
                      QStringList{QStringLiteral("--data"), dataDir.path(),
                                  QStringLiteral("--media"), dataDir.path()} +
                          extra);
        ASSERT_TRUE(process.waitForStarted(10000));
    }

    /// Standard output up to the listening line, or all of it when the
    /// program ends first; the port it listens on, 0 when it ended.
    int readUntilListening()
    {
        const QRegularExpression listening(QStringLiteral("listening on http://[^:]+:(\\d+)"));
        const QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            out += QString::fromUtf8(process.readAllStandardOutput());
            if (const auto match = listening.match(out); match.hasMatch())
                return match.captured(1).toInt();
            if (process.state() == QProcess::NotRunning)
                return 0;
            process.waitForReadyRead(200);
        }
        ADD_FAILURE() << "no listening line: " << out.toStdString();
        return 0;
    }

    /// Waits for the program to end and returns its exit code.
    int exitCode()
    {
        EXPECT_TRUE(process.waitForFinished(20000));
        err = QString::fromUtf8(process.readAllStandardError());
        return process.exitCode();
    }

    bool signsIn(int port, const char *identity, const char *password)
    {
        httplib::Client client("127.0.0.1", port);
        const nlohmann::json body = {{"identity", identity}, {"password", password}};
        auto res = client.Post("/account/ombrine/api/login.php", body.dump(), "application/json");
        return res && parseJson(res).value("success", false);
    }

    QTemporaryDir dataDir;
    QProcess process;
    QString out;
    QString err;
};

TEST_F(DevServerProgramTest, DemoUserIsMadeOnceAndAnnounced)
{
    start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-user"),
           QStringLiteral("demo:de:mo")});
    const int port = readUntilListening();
    ASSERT_GT(port, 0) << out.toStdString();
    // The name ends at the first colon.
    EXPECT_TRUE(out.contains(
        QStringLiteral("demo account: sign in as \"demo\" with the password \"de:mo\"")))
        << out.toStdString();
    EXPECT_TRUE(signsIn(port, "demo", "de:mo"));
    process.terminate();
    EXPECT_EQ(exitCode(), 0);

    // Later runs on the same data folder keep that account and make no other.
    for (const char *demo : {"demo:de:mo", "other:secret"}) {
        out.clear();
        start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-user"),
               QString::fromLatin1(demo)});
        const int again = readUntilListening();
        ASSERT_GT(again, 0) << out.toStdString();
        const bool same = QByteArray(demo).startsWith("demo:");
        EXPECT_EQ(out.contains(QStringLiteral("demo account: sign in as")), same) << demo;
        EXPECT_EQ(out.contains(QStringLiteral("no demo account made")), !same) << demo;
        EXPECT_TRUE(signsIn(again, "demo", "de:mo"));
        EXPECT_FALSE(signsIn(again, "other", "secret"));
        process.terminate();
        EXPECT_EQ(exitCode(), 0);
    }
}

TEST_F(DevServerProgramTest, MalformedDemoUserIsRefused)
{
    for (const char *demo : {"demo", ":secret", "demo:", "a b:secret", "xy:secret"}) {
        out.clear();
        start({QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--demo-user"),
               QString::fromLatin1(demo)});
        EXPECT_EQ(exitCode(), 2) << demo;
        EXPECT_TRUE(err.contains(QStringLiteral("--demo-user"))) << err.toStdString();
        EXPECT_EQ(readUntilListening(), 0) << demo;
    }
}

TEST_F(DevServerProgramTest, TakenPortEndsTheProgramWithAMessage)
{
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    const QString port = QString::number(other.serverPort());
    start({QStringLiteral("--port"), port});
    EXPECT_EQ(exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("cannot listen on 127.0.0.1:") + port))
        << err.toStdString();
    EXPECT_FALSE(QString::fromUtf8(process.readAllStandardOutput()).contains("listening"));
}

TEST(DevServerStart, ASecondServerCannotShareAPort)
{
    DevServer first{DevServer::Options{}};
    const int port = first.start();
    {
        // The server closes this connection first, so its port keeps a
        // connection in TIME_WAIT after it stops.
        httplib::Client client("127.0.0.1", port);
        ASSERT_TRUE(client.Get("/account/ombrine/api/version.php"));
    }
    DevServer second{DevServer::Options{}};
    EXPECT_THROW(second.start("127.0.0.1", port), std::runtime_error);

    // Once the first has stopped, the port is free again at once.
    first.stop();
    EXPECT_EQ(second.start("127.0.0.1", port), port);
}

} // namespace
} // namespace kivelo::devserver::test
