#pragma once

#include "models/download_task_info.h"

#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

class QThreadPool;

namespace kivelo {

/// The list of download tasks, kept in the file "downloads.json" (a JSON
/// array, oldest task first) so the list survives a restart.
///
/// Saves are taken in call order: each one writes the list as it is when the
/// save is called, on a worker thread of the store's own that writes one file
/// at a time, so the file always ends up holding the list of the last save
/// started. A file is replaced whole (written beside it, then renamed over
/// it): a crash leaves the old list or the new one, never a mix.
class DownloadStore
{
public:
    static constexpr const char *kFileName = "downloads.json";
    /// Where a file that could not be read is moved before the first save.
    static constexpr const char *kDamagedSuffix = ".bad";

    DownloadStore();
    ~DownloadStore();
    DownloadStore(const DownloadStore &) = delete;
    DownloadStore &operator=(const DownloadStore &) = delete;

    /// Uses `folder` + "/downloads.json" (the folder is made when missing);
    /// with no file there writes "[]", then loads it. An empty `folder`
    /// means the application's support folder. Throws Error when the folder
    /// cannot be made or the first file cannot be written.
    QCoro::Task<> init(QString folder = {});

    /// Reads the file again: an array replaces the list with its objects (other
    /// elements skipped); any other JSON value leaves the list as it was; a
    /// file that cannot be read, is not JSON, or holds a task with a
    /// non-number under a number key empties the list. Either of the last two
    /// cases marks the file to be moved aside (".bad") by the next save, so a
    /// damaged list is kept for the user rather than overwritten.
    QCoro::Task<> _load();

    /// Writes the whole list. Does nothing before `init`. Throws Error when the
    /// file cannot be written (the old file then stays as it was).
    QCoro::Task<> save();

    /// Puts `task` in the place of the task with the same id, or appends it.
    void upsert(const DownloadTaskInfo &task);
    /// Removes every task with this id.
    void remove(const QString &id);
    /// A copy of the list.
    DownloadTaskList tasks() const { return m_tasks; }
    /// The first task with this id in the list, or null. Valid until the list
    /// changes.
    DownloadTaskInfo *find(const QString &id);
    /// Applies `change` to every task in the list, in order.
    template <typename F> void updateEach(F change)
    {
        for (DownloadTaskInfo &task : m_tasks)
            change(task);
    }

    /// The file's path; empty before `init`.
    QString filePath() const { return m_path; }

private:
    DownloadTaskList m_tasks;
    QString m_path;
    // Set when the file could not be read; the next save moves it aside first.
    bool m_moveAside = false;
    // One thread, so writes happen in the order the saves were called.
    std::unique_ptr<QThreadPool> m_writer;
    // False once the store is gone: a read or write finishing later must not
    // resume into it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kivelo
