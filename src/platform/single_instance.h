#pragma once
// One running copy per user. Two copies would each keep their own download
// list and engine, and both write the same files; so a second launch hands
// its activation to the running copy and ends before it opens anything.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace kivelo {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        /// This process is the running copy: it listens for later launches,
        /// and holds the lock unless the lock could not be made at all.
        Primary,
        /// Another copy runs and was asked to come to the front.
        HandedOver,
        /// A live copy holds the lock but could not be reached.
        Unreachable,
    };

    /// A lock file older than this is judged by whether a live process still
    /// holds it open, whatever the file says. Younger files get this long to
    /// be filled in by a copy that is just taking the lock.
    static constexpr int kStaleLockMs = 1500;
    /// A later launch that connects has this long to send its request.
    static constexpr int kPeerRequestMs = 2000;

    /// `folder` is where the lock file lives (the app's local, per-user data
    /// folder); the copies of one user meet there.
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Takes the lock, or hands over to the copy that holds it. A lock that no
    /// live process holds is taken over: one left by a copy that crashed, on
    /// this machine or another, or an empty or damaged file. A lock that
    /// cannot be made at all (a read-only or full folder) is warned about and
    /// this copy starts without it.
    /// `waitMs` bounds how long a second launch waits for a copy that holds
    /// the lock but is not listening yet (it is still starting).
    Claim claim(int waitMs = 5000);

    /// The lock file's full path.
    QString lockFilePath() const;
    /// Where both copies meet for the hand-over: a socket path in a folder
    /// only this user may enter (on Windows, a pipe name); empty when no
    /// such place fits.
    QString serverName() const { return m_serverName; }
    /// What to tell the user when the claim ends Unreachable.
    QString unreachableMessage() const;

signals:
    /// A later launch asked this copy to come to the front.
    void activationRequested();

private:
    Claim startWithoutLock(int waitMs);
    void listen();
    void serve(QLocalSocket *peer);
    bool handOver(int waitMs);
    /// The process that holds the lock as its file names it, when it runs on
    /// this machine; 0 when unknown.
    qint64 lockHolderProcessId() const;

    QString m_folder;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace kivelo
