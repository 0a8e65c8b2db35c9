#pragma once

#include "models/download_task_info.h"
#include "services/download_store.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

class QFile;
class QFileDevice;
class QThread;

namespace kivelo {

class DownloadTransfer;

/// Where a `DownloadService` keeps its files and how it paces itself.
struct DownloadServiceOptions
{
    /// Where "downloads.json" lives; empty: the application's support folder.
    QString supportFolder;
    /// The folder in which "Kivelo" is made; empty: the user's downloads
    /// folder, or the documents folder when there is none.
    QString downloadsFolder;
    /// The publication rule: at most this long, or this many points.
    std::chrono::milliseconds publishInterval{3000};
    int publishStep = 3;
    /// How long a transfer may go without a byte; none: the program's
    /// stall limit for requests (httpStallTimeout()).
    std::optional<std::chrono::milliseconds> stallTimeout{};
    /// The most a reply holds in memory before the socket is left unread.
    qint64 readBufferBytes = qint64(1) << 20;
    /// Whether the download folder's volume tells names apart by letter case;
    /// none: the volume is asked (folderIsCaseSensitive()).
    std::optional<bool> caseSensitiveNames{};
    /// Makes a target file, called on the transfer's thread; none: a new file
    /// only, never an existing name or a link (DownloadTransfer).
    std::function<bool(QFile &file)> createFile{};
    /// Puts a finished file on the disk itself, called on the transfer's
    /// thread; none: syncFileToDisk().
    std::function<bool(QFileDevice &file)> syncFile{};
    /// The room left on the volume of a folder, called on the transfer's
    /// thread; none: asked of the volume.
    std::function<qint64(const QString &folder)> freeBytes{};
};

/// Fetches the video files of movies and episodes over HTTP into the folder
/// "Kivelo" of the user's downloads folder, one transfer per task, any number
/// at once, and keeps the task list saved and broadcast.
///
/// A transfer always starts at the first byte: resuming fetches the file again
/// and replaces the partial one. The file is made as a new file when the body
/// begins: a name taken by then (by anything, a link included) is left alone
/// and the next free name taken, and the task records the name used. A task
/// is recorded `completed` only once its file is on the disk itself. Redirects are followed (at
/// most 5, never from https to http). The body goes to the file as it arrives, through a bounded
/// read buffer, so memory stays flat whatever the file's size; each transfer
/// reads and writes on a thread of its own (DownloadTransfer), so neither the
/// thread that owns the service nor the other transfers wait on its file. A
/// transfer fails (and its task reads `failed`) on an HTTP error status, a
/// body shorter than announced, a connection lost, no byte for the stall
/// limit, an address that is not http(s), a body announced larger than the
/// room left on the volume, or a target file that cannot be made or written;
/// the task keeps why (DownloadTaskInfo::failure).
///
/// The list is saved and broadcast on every change of state, and while a
/// file arrives only when 3 seconds have passed or the percentage moved by 3
/// points since the last publication. The list, the publication rule and the
/// signals belong to the thread that owns the service.
class DownloadService : public QObject
{
    Q_OBJECT

public:
    using Options = DownloadServiceOptions;

    /// The process-wide service, created on first use and never torn down.
    static DownloadService &instance();

    explicit DownloadService(Options options = {}, QObject *parent = nullptr);
    ~DownloadService() override;

    /// Loads the task list once and broadcasts it; a call made while the
    /// first load runs waits for it. Tasks that an earlier run left
    /// `downloading` or `queued` have no transfer now and are loaded as
    /// `paused`, so they can be resumed. Throws Error when the list's folder
    /// cannot be made (a later call tries again).
    QCoro::Task<> init();

    /// A copy of the task list, oldest first.
    DownloadTaskList tasks() const { return m_store.tasks(); }

    /// Queues a download of `url` into "<title><extension>" and starts it.
    /// Answers the new task's id, or none when the address is empty or a task
    /// for the same title already exists (in any state, whatever file it
    /// took). Neither a file on disk that no task owns nor another task's
    /// file is ever reused: the new file takes a free name ("Title (2).mp4"),
    /// names being compared as the folder's volume compares them (letter case
    /// ignored on Windows and other case-insensitive volumes). The address
    /// is requested as browserRequestUrl() writes it. Throws Error when the download
    /// folder cannot be made.
    QCoro::Task<std::optional<QString>> enqueueMovieUrl(QString title, QString url,
                                                        QString thumbnailUrl);
    /// The same for an episode.
    QCoro::Task<std::optional<QString>> enqueueEpisode(QString title, QString url,
                                                       QString thumbnailUrl);

    /// Stops a running (or still connecting) transfer; the partial file stays
    /// and the task reads `paused`. Without a transfer it does nothing.
    QCoro::Task<> pause(QString id);
    /// Starts the task again from the first byte, replacing its own file. Does
    /// nothing for an unknown task, one without an address, or one whose
    /// transfer is still running.
    QCoro::Task<> resume(QString id);
    /// Stops the task's transfer, deletes its file when `deleteFile`, and
    /// removes the task. An answer that arrives later is dropped. A running
    /// transfer's file is deleted only if it made one: what else is at the
    /// task's name then is not the task's.
    QCoro::Task<> cancel(QString id, bool deleteFile = true);
    /// Cancels every task, keeping the files.
    QCoro::Task<> clearAll();

    /// Whether a transfer (or its request) is under way for this task.
    bool isRunning(const QString &id) const { return m_jobs.contains(id); }

    /// Starts a transfer for the task in the list with `task`'s id, unless
    /// one is under way; `overwrite` deletes the file first.
    QCoro::Task<> _start(DownloadTaskInfo task, bool overwrite = false);
    /// Broadcasts a copy of the list (delivered from the event loop).
    void _emit();
    /// The time in ms followed by five random digits.
    static QString _randomId();
    /// A file name that is safe on every desktop: the nine characters
    /// \ / : * ? " < > | and control characters become "_", trailing dots and
    /// blanks go, a device name (CON, NUL, COM1...) gets a "_" in front, an
    /// empty name becomes "Untitled", and a long name is cut (the extension
    /// kept).
    static QString _sanitize(const QString &name);
    /// A path as the volume compares it: unchanged where letter case counts,
    /// case-folded (and composed, NFC) where it does not.
    static QString _pathKey(const QString &path, bool caseSensitive);
    /// The extension of the address's path (".mkv"), when it is a video
    /// container's; ".mp4" otherwise.
    static QString _extFromUrl(const QString &url);
    /// "Title.mp4" -> ("Title", ".mp4"); a name without a dot has no extension.
    static std::pair<QString, QString> _splitExtension(const QString &name);
    /// Whether `extension` (".mkv", any letter case) is a container a video player opens.
    /// Anything else a remote address ends in (".exe", ".html", ".desktop") must not become
    /// the extension of a file in the user's downloads folder.
    static bool _isVideoExtension(const QString &extension);
    /// The "Kivelo" folder for downloads, made when missing. Throws Error when
    /// there is no such folder or it cannot be made.
    QString _downloadDirectory() const;

Q_SIGNALS:
    /// The task list, after each change: a task added, removed or changing
    /// state, or progress published.
    void stream(const kivelo::DownloadTaskList &tasks);

private:
    struct Job;

    QCoro::Task<> _loadOnce();
    QCoro::Task<std::optional<QString>> enqueue(QString title, QString url, QString thumbnailUrl);
    std::shared_ptr<Job> reserve(const QString &id);
    QCoro::Task<> run(std::shared_ptr<Job> job, bool overwrite);
    bool isCurrent(const std::shared_ptr<Job> &job) const;
    /// Stops the job's transfer; answers the path of the file it made, if any.
    QString closeJob(Job &job);
    std::function<QString()> nextNames(const DownloadTaskInfo &task) const;
    void onBodyBegun(const std::shared_ptr<Job> &job, qint64 size);
    void onFileMade(const std::shared_ptr<Job> &job, const QString &path);
    void onProgressed(const std::shared_ptr<Job> &job);
    void onEnded(const std::shared_ptr<Job> &job, bool completed, const DownloadFailure &failure,
                 const QString &why, qint64 received);
    void publish(Job &job, DownloadTaskInfo &task);
    void complete(const std::shared_ptr<Job> &job);
    void fail(const std::shared_ptr<Job> &job, const QString &why, DownloadFailure failure = {});
    QCoro::Task<> saveQuietly();
    void saveInBackground();

    Options m_options;
    DownloadStore m_store;
    QHash<QString, std::shared_ptr<Job>> m_jobs;
    bool m_initialized = false;
    std::optional<QFuture<void>> m_loading;
    // Threads of stopped transfers, still tearing their network objects down.
    QList<QPointer<QThread>> m_ending;
};

} // namespace kivelo
