#pragma once
// One running copy per user. Two copies would each keep their own download
// list and engine, and both write the same files; so a second launch hands
// its activation to the running copy and ends before it opens anything.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace kivelo {

class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Claim {
        /// This process is the running copy: it holds the lock and listens.
        Primary,
        /// Another copy runs and was asked to come to the front.
        HandedOver,
        /// Another copy holds the lock but could not be reached.
        Unreachable,
    };

    /// `folder` is where the lock file lives (the app's per-user data
    /// folder); the copies of one user meet there.
    explicit SingleInstance(QString folder, QObject *parent = nullptr);
    ~SingleInstance() override;

    /// Takes the lock, or hands over to the copy that holds it. A lock left
    /// by a copy that crashed is taken over (its process is gone).
    /// `waitMs` bounds how long a second launch waits for a copy that holds
    /// the lock but is not listening yet (it is still starting).
    Claim claim(int waitMs = 5000);

    /// The name both copies use for their local connection.
    QString serverName() const { return m_serverName; }

signals:
    /// A later launch asked this copy to come to the front.
    void activationRequested();

private:
    bool listen();
    bool handOver(int waitMs);

    QString m_folder;
    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
};

} // namespace kivelo
