// One running copy per user, tested with separate processes that claim the
// lock as the app does: the second hands over and ends, a lock that no live
// process holds is taken over whatever the file says, a copy that holds the
// lock but never answers is reported rather than waited on for ever, a lock
// that cannot be made does not stop the app, and the hand-over cannot be
// taken by anyone else or held open by a silent peer.
#include "platform/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

using kivelo::SingleInstance;

namespace {

class Probe
{
public:
    explicit Probe(
        const QString &folder, int waitMs = 5000,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        const std::function<void()> &inChild = {})
    {
        process.setProgram(QStringLiteral(KIVELO_INSTANCE_PROBE));
        process.setArguments({folder, QString::number(waitMs)});
        process.setProcessEnvironment(environment);
        if (inChild)
            process.setChildProcessModifier(inChild);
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
    /// What the probe wrote to standard error so far.
    QByteArray errors()
    {
        errorOutput += process.readAllStandardError();
        return errorOutput;
    }

    QProcess process;
    QByteArray output;
    QByteArray errorOutput;
};

/// A user's own places for probes: the data folder, a runtime folder and a
/// temporary folder, so that nothing is shared with other tests or with the
/// machine's own folders.
struct Home
{
    QTemporaryDir data;
    QTemporaryDir runtime;
    QTemporaryDir temp;
    QString runtimeFolder = runtime.path();

    bool isValid() const { return data.isValid() && runtime.isValid() && temp.isValid(); }
    QString lockFile() const { return data.filePath(QStringLiteral("kivelo.lock")); }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        environment.insert(QStringLiteral("TMPDIR"), temp.path());
        return environment;
    }
    /// The name in the shared temporary folder that launches once met at.
    QString sharedTemporaryName() const
    {
        const QByteArray hash = QCryptographicHash::hash(QDir(data.path()).absolutePath().toUtf8(),
                                                         QCryptographicHash::Sha1);
        return temp.filePath(QStringLiteral("kivelo-") +
                             QString::fromLatin1(hash.toHex().left(16)));
    }
};

/// A user that file permissions apply to. Root passes every permission check,
/// so when the tests run as root the probes that need permissions to count
/// run as "nobody"; any other user runs them as itself.
struct PlainUser
{
    bool switches = ::geteuid() == 0;
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();

    PlainUser()
    {
        if (!switches)
            return;
        const passwd *nobody = ::getpwnam("nobody");
        if (nobody) {
            uid = nobody->pw_uid;
            gid = nobody->pw_gid;
        }
        switches = nobody != nullptr;
    }
    bool isValid() const { return !switches || uid != 0; }
    /// Gives `path` to this user.
    bool own(const QString &path) const
    {
        return !switches || ::chown(QFile::encodeName(path).constData(), uid, gid) == 0;
    }
    bool own(const Home &home) const
    {
        return own(home.data.path()) && own(home.runtime.path()) && own(home.temp.path());
    }
    /// Runs in the probe's process before it starts.
    std::function<void()> becomeIt() const
    {
        if (!switches)
            return {};
        return [uid = uid, gid = gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(121);
        };
    }
};

/// A lock file as Qt writes it: process id, program name, host name, machine
/// id and boot id, one a line.
QByteArray lockRecord(qint64 pid, const QByteArray &program, const QByteArray &host,
                      const QByteArray &machineId = QSysInfo::machineUniqueId())
{
    return QByteArray::number(pid) + '\n' + program + '\n' + host + '\n' + machineId + '\n' +
           QSysInfo::bootUniqueId() + '\n';
}

qint64 pidOfAnEndedProcess()
{
    QProcess ended;
    ended.start(QStringLiteral(KIVELO_INSTANCE_PROBE), {}); // no folder: ends at once
    if (!ended.waitForStarted(5000))
        return -1;
    const qint64 pid = ended.processId();
    ended.waitForFinished(5000);
    return pid;
}

bool writeFile(const QString &path, const QByteArray &contents, const QDateTime &modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size())
        return false;
    return !modified.isValid() || file.setFileTime(modified, QFileDevice::FileModificationTime);
}

/// The sockets in `folder` (sockets are "system" entries).
QStringList socketsIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::System | QDir::NoDotAndDotDot);
}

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

// A lock is held by a live process, not by a file's existence: whatever a file
// that nobody holds says, the app starts well within its wait, and listens.
TEST(SingleInstanceTest, ALockThatNoLiveProcessHoldsIsTakenOver)
{
    const QDateTime anHourAgo = QDateTime::currentDateTime().addSecs(-3600);
    const QByteArray thisProgram =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    const QByteArray thisHost = QSysInfo::machineHostName().toUtf8();
    const qint64 thisPid = QCoreApplication::applicationPid();
    const PlainUser plain;
    ASSERT_TRUE(plain.isValid());

    const struct
    {
        const char *what;
        QByteArray contents;
        QDateTime modified; // invalid: just now
        bool unreadable = false;
    } cases[] = {
        {"empty", "", anHourAgo},
        {"garbage, just written", "garbage", {}},
        {"a process that no longer runs",
         lockRecord(pidOfAnEndedProcess(), "kivelo_instance_probe", thisHost), anHourAgo},
        {"a running process that does not hold it", lockRecord(thisPid, thisProgram, thisHost),
         anHourAgo},
        {"a process on another machine, just written",
         lockRecord(thisPid, "kivelo_instance_probe", "elsewhere.invalid",
                    "0123456789abcdef0123456789abcdef"),
         {}},
        {"a file its user may not read", lockRecord(thisPid, thisProgram, thisHost), anHourAgo,
         true},
    };
    for (const auto &left : cases) {
        SCOPED_TRACE(left.what);
        Home home;
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(writeFile(home.lockFile(), left.contents, left.modified));
        std::function<void()> asUser;
        if (left.unreadable) {
            ASSERT_TRUE(QFile::setPermissions(home.lockFile(), {}));
            ASSERT_TRUE(plain.own(home) && plain.own(home.lockFile()));
            asUser = plain.becomeIt();
        }

        // The wait is well beyond a fresh file's grace, and ends in
        // "unreachable" when the file is never taken over.
        Probe first(home.data.path(), SingleInstance::kStaleLockMs * 4, home.environment(), asUser);
        ASSERT_TRUE(first.saw("primary"))
            << first.output.toStdString() << first.errors().toStdString();
        Probe later(home.data.path(), 5000, home.environment(), asUser);
        EXPECT_EQ(later.finished(), 0);
        EXPECT_EQ(later.output, "handed-over\n") << later.errors().toStdString();
    }
}

// However old its lock file and whatever it says, a live copy's lock is never
// taken: the later launch reports it, naming the file.
TEST(SingleInstanceTest, ALiveHoldersLockIsNeverTakenOver)
{
    const struct
    {
        const char *what;
        std::optional<QByteArray> contents; // none: as the holder wrote it
    } cases[] = {
        {"as written", std::nullopt},
        {"overwritten with garbage", QByteArray("garbage")},
    };
    for (const auto &held : cases) {
        SCOPED_TRACE(held.what);
        Home home;
        ASSERT_TRUE(home.isValid());
        // This test process holds the lock and does not listen.
        QLockFile lock(home.lockFile());
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(home.lockFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        file.close();
        ASSERT_TRUE(writeFile(home.lockFile(), held.contents.value_or(written),
                              QDateTime::currentDateTime().addSecs(-3600)));

        Probe second(home.data.path(), SingleInstance::kStaleLockMs, home.environment());
        EXPECT_EQ(second.finished(), 1);
        EXPECT_EQ(second.output, "unreachable\n");
        EXPECT_TRUE(second.errors().contains(QFile::encodeName(home.lockFile())))
            << second.errors().toStdString();
        EXPECT_TRUE(lock.isLocked());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), held.contents.value_or(written));
    }
}

// Not being able to make the lock file is not another copy: the app starts,
// says why, and still hands over to a later launch.
TEST(SingleInstanceTest, ALockThatCannotBeMadeStartsWithAWarning)
{
    const PlainUser plain;
    ASSERT_TRUE(plain.isValid());
    const struct
    {
        const char *what;
        bool readOnly;
    } cases[] = {
        {"a read-only data folder", true},
        {"a data folder whose path is a file", false},
    };
    for (const auto &unusable : cases) {
        SCOPED_TRACE(unusable.what);
        Home home;
        ASSERT_TRUE(home.isValid());
        QString folder = home.data.path();
        std::function<void()> asUser;
        if (unusable.readOnly) {
            // Its user may enter and read the folder, but not make files in it.
            ASSERT_TRUE(plain.own(home.runtime.path()) && plain.own(home.temp.path()));
            const QFile::Permissions readOnly = QFile::ReadOwner | QFile::ExeOwner |
                                                QFile::ReadGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::ExeOther;
            ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
            asUser = plain.becomeIt();
        } else {
            ASSERT_TRUE(writeFile(home.data.filePath(QStringLiteral("file")), "x", {}));
            folder = home.data.filePath(QStringLiteral("file/Kivelo"));
        }

        Probe first(folder, 3000, home.environment(), asUser);
        ASSERT_TRUE(first.saw("primary"))
            << first.output.toStdString() << first.errors().toStdString();
        EXPECT_TRUE(first.errors().contains("cannot make the lock"))
            << first.errors().toStdString();
        Probe later(folder, 3000, home.environment(), asUser);
        EXPECT_EQ(later.finished(), 0);
        EXPECT_EQ(later.output, "handed-over\n") << later.errors().toStdString();
        QFile::setPermissions(home.data.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// The hand-over socket is in a folder only its user may enter (the runtime
// folder, or the data folder when the runtime folder's path is too long for
// a socket), so a name taken in the shared temporary folder does not matter.
TEST(SingleInstanceTest, TheHandOverMeetsInAPrivateFolder)
{
    const struct
    {
        const char *what;
        bool longRuntimeFolder;
    } cases[] = {
        {"the runtime folder", false},
        {"a runtime folder too deep for a socket", true},
    };
    for (const auto &where : cases) {
        SCOPED_TRACE(where.what);
        Home home;
        ASSERT_TRUE(home.isValid());
        if (where.longRuntimeFolder) {
            home.runtimeFolder = home.runtime.filePath(QString(120, QLatin1Char('r')));
            ASSERT_TRUE(QDir().mkpath(home.runtimeFolder));
            ASSERT_TRUE(QFile::setPermissions(
                home.runtimeFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        // Someone else took the shared name first; it cannot be removed.
        ASSERT_TRUE(QDir().mkpath(home.sharedTemporaryName()));

        Probe first(home.data.path(), 5000, home.environment());
        ASSERT_TRUE(first.saw("primary")) << first.errors().toStdString();
        const QString expected = where.longRuntimeFolder ? home.data.path() : home.runtimeFolder;
        EXPECT_EQ(socketsIn(expected).size(), 1) << first.errors().toStdString();
        Probe later(home.data.path(), 3000, home.environment());
        EXPECT_EQ(later.finished(), 0);
        EXPECT_EQ(later.output, "handed-over\n") << later.errors().toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return first.countOf("activated") == 1; }, 10000));
    }
}

// A peer that connects and sends no whole request is dropped; the copy still
// answers later launches.
TEST(SingleInstanceTest, APeerThatSendsNoRequestIsDropped)
{
    const struct
    {
        const char *what;
        QByteArray sent;
    } cases[] = {
        {"nothing", ""},
        {"half a request", "activ"},
    };
    for (const auto &peer : cases) {
        SCOPED_TRACE(peer.what);
        Home home;
        ASSERT_TRUE(home.isValid());
        Probe first(home.data.path(), 5000, home.environment());
        ASSERT_TRUE(first.saw("primary")) << first.errors().toStdString();
        const QStringList sockets = socketsIn(home.runtimeFolder);
        ASSERT_EQ(sockets.size(), 1);

        QLocalSocket silent;
        silent.connectToServer(QDir(home.runtimeFolder).filePath(sockets.constFirst()));
        ASSERT_TRUE(silent.waitForConnected(5000)) << silent.errorString().toStdString();
        if (!peer.sent.isEmpty()) {
            silent.write(peer.sent);
            ASSERT_TRUE(silent.waitForBytesWritten(5000));
        }
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return silent.state() == QLocalSocket::UnconnectedState; },
                            SingleInstance::kPeerRequestMs * 5));
        EXPECT_EQ(first.countOf("activated"), 0);

        Probe later(home.data.path(), 3000, home.environment());
        EXPECT_EQ(later.finished(), 0);
        EXPECT_EQ(later.output, "handed-over\n");
    }
}

} // namespace
