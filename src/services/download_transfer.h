#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;
class QTimer;

namespace kivelo {

/// One file fetched over HTTP on a thread of its own: the request, the
/// reply and the file live there, so the bytes are read and written away
/// from the thread that started it, and a file that is slow to write (the
/// system holding back a writer while the disk catches up) stalls neither
/// that thread nor any other transfer.
///
/// The starting thread connects to the signals, then calls start(); it hears
/// that the body begins (its announced size), that more of it reached the
/// file, and how the transfer ended. It stops the transfer with halt() and
/// then deletes the object with deleteLater(), after which the transfer's
/// thread ends and goes by itself.
class DownloadTransfer : public QObject
{
    Q_OBJECT

public:
    struct Setup
    {
        QUrl url;
        QString filePath;
        /// The most the reply holds in memory before the socket is left unread.
        qint64 readBufferBytes = 0;
        /// How long the transfer may go without a byte.
        std::chrono::milliseconds stallTimeout{0};
        int maxRedirects = 5;
    };

    /// A transfer on a new thread of its own, where the object lives; it
    /// does nothing until start().
    static DownloadTransfer *create(Setup setup);
    ~DownloadTransfer() override;

    /// Starts the thread, which sends the request.
    void start();

    /// From any thread: no byte reaches the file once this returns, and the
    /// file is closed (so it can be read, moved or deleted). A transfer
    /// still connecting never makes its file.
    void halt();
    /// The bytes in the file so far; after this, the next write signals
    /// progressed() again.
    qint64 takeProgress();

Q_SIGNALS:
    /// The answer is a success status and its body is about to be written;
    /// `size` is the announced length, 0 when none was announced.
    void bodyBegun(qint64 size);
    /// More of the body reached the file since the last takeProgress(). Not
    /// sent again until that call, so a busy receiver is not flooded.
    void progressed();
    /// The end: the whole body in a closed file, or the reason it failed.
    void ended(bool completed, const QString &why, qint64 received);

private:
    explicit DownloadTransfer(Setup setup);
    void request();
    bool beginBody();
    bool drain();
    void onFinished();
    void end(bool completed, const QString &why);

    const Setup m_setup;
    // Owned through QObject parenthood, on this object's thread.
    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QTimer *m_stall = nullptr;
    bool m_bodyBegun = false;
    bool m_stalled = false;
    bool m_ended = false;
    qint64 m_received = 0;
    qint64 m_size = 0;
    QByteArray m_chunk; // every read from the reply lands here

    // Shared with the starting thread.
    QMutex m_fileLock;
    QFile m_file;          // guarded by m_fileLock
    bool m_halted = false; // guarded by m_fileLock
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_progressSignalled{false};
};

} // namespace kivelo
