#pragma once

#include "models/download_task_info.h"

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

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
/// The file is made when the body begins, as a new file: an existing name
/// (a file, a folder, a link, even one pointing nowhere) is never opened,
/// emptied or followed. When the name asked for has been taken since it was
/// chosen, the next free name is made instead (fileMade() says which). A body
/// announced larger than the room left on the volume is refused before
/// anything is written, and the whole file is on the disk itself (synced)
/// before the transfer says it is complete.
///
/// The starting thread connects to the signals, then calls start(); it hears
/// that the body begins (its announced size), the file's name when it is not
/// the one asked for, that more of it reached the file, and how the transfer
/// ended. It stops the transfer with halt() and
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
        /// The names tried after `filePath`, when the name is taken by the
        /// time the file is made: each call answers the next one, or an
        /// empty text when there is none. Called on the transfer's thread.
        std::function<QString()> nextName;
        /// Makes the file named in `file`, for writing; false when it
        /// cannot. Called on the transfer's thread. None: a new file only
        /// (QIODevice::NewOnly).
        std::function<bool(QFile &file)> createFile;
        /// Puts the written file on the disk itself; false when that failed.
        /// Called on the transfer's thread. None: syncFileToDisk().
        std::function<bool(QFileDevice &file)> syncFile;
        /// The bytes the volume holding `folder` has room for, or -1 when
        /// that cannot be told. Called on the transfer's thread. None: asked
        /// of the volume (QStorageInfo).
        std::function<qint64(const QString &folder)> freeBytes;
    };

    /// A transfer on a new thread of its own, where the object lives; it
    /// does nothing until start().
    static DownloadTransfer *create(Setup setup);
    ~DownloadTransfer() override;

    /// Starts the thread, which sends the request.
    void start();

    /// From any thread: no byte reaches the file once this returns, and the
    /// file is closed (so it can be read, moved or deleted), unless it is
    /// being synced to the disk at that moment: it is then closed as soon as
    /// the sync ends. A transfer still connecting never makes its file.
    /// Answers the path of the file this transfer made, or an empty text when
    /// it made none.
    QString halt();
    /// The bytes in the file so far; after this, the next write signals
    /// progressed() again.
    qint64 takeProgress();

Q_SIGNALS:
    /// The answer is a success status and its body is about to be written;
    /// `size` is the announced length, 0 when none was announced.
    void bodyBegun(qint64 size);
    /// The file was made under `path`, another name than the one asked for,
    /// which was taken. Sent before any progressed() of this transfer.
    void fileMade(const QString &path);
    /// More of the body reached the file since the last takeProgress(). Not
    /// sent again until that call, so a busy receiver is not flooded.
    void progressed();
    /// The end: the whole body in a closed file synced to the disk, or why it
    /// failed (`failure` for the user, `why` for the log).
    void ended(bool completed, const kivelo::DownloadFailure &failure, const QString &why,
               qint64 received);

private:
    explicit DownloadTransfer(Setup setup);
    void request();
    bool beginBody();
    bool makeFile(QString &failure);
    bool drain();
    void onFinished();
    void end(bool completed, DownloadFailure failure, const QString &why);
    void fail(DownloadFailureKind kind, const QString &why) { end(false, {kind, 0}, why); }
    /// Why writing failed: no room when the volume is (nearly) full.
    DownloadFailureKind writeFailure() const;

    Setup m_setup;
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
    // Guarded by m_fileLock; taken out of it while the file is synced.
    std::unique_ptr<QFile> m_file;
    QString m_madePath;    // guarded by m_fileLock
    bool m_halted = false; // guarded by m_fileLock
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_progressSignalled{false};
};

} // namespace kivelo
