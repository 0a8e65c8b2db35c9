#pragma once

#include "models/download_task_info.h"
#include "screens/downloads/download_rows_model.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

class DownloadService;

/// The downloads screen: every task of the download service with its
/// progress and state, narrowed by a search on the title, with per-task
/// pause, resume, retry, delete and play, and the list-wide stop, resume and
/// clear. The rows always show the service's latest broadcast list.
class DownloadScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DownloadScreenController)
    Q_PROPERTY(DownloadRowsModel *tasks READ tasks CONSTANT)
    /// What the search field holds; the rows follow it at once.
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    /// Whether the query holds nothing but blanks (then every task shows and
    /// the field has no clear button).
    Q_PROPERTY(bool queryBlank READ queryBlank NOTIFY queryChanged)
    /// Whether no task passes the search: the body says "No downloads yet.".
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)

public:
    explicit DownloadScreen(QObject *parent = nullptr);

    /// The service this screen shows and drives; `DownloadService::instance()`
    /// unless set (before `start`).
    void setService(DownloadService *service);
    /// The service every screen made from now on uses instead of the
    /// process-wide one; null for the process-wide one again. For tests of
    /// the whole application.
    static void setDefaultService(DownloadService *service);

    DownloadRowsModel *tasks() const { return m_rows; }
    QString query() const { return m_query; }
    void setQuery(const QString &query);
    bool queryBlank() const { return m_query.trimmed().isEmpty(); }
    bool empty() const { return m_rows->rowCount() == 0; }
    /// The latest list the service broadcast (before the search).
    const DownloadTaskList &allTasks() const { return m_all; }

    /// The screen is shown: loads the service's list without waiting for it
    /// and follows its broadcasts from now on.
    Q_INVOKABLE void start();

    /// "Force stop all": pauses every running or queued task, one by one.
    Q_INVOKABLE void pauseAll();
    /// "Force resume all": restarts every paused task from its first byte.
    Q_INVOKABLE void resumeAll();
    /// "Clear history": removes every task at once, keeping the files.
    Q_INVOKABLE void clearHistory();

    /// The row's main button for the task `id`, by its state now: plays a
    /// finished file, resumes a paused task, retries a failed one, pauses
    /// any other.
    Q_INVOKABLE void runAction(const QString &id);
    /// The delete button: stops the task, deletes its file, drops the task.
    Q_INVOKABLE void remove(const QString &id);
    /// Opens the player on the task's finished file, or says "File not found
    /// on disk." when the file is gone.
    Q_INVOKABLE void play(const QString &id);

    /// Whether a task with `title` shows for `query`: every task for a blank
    /// query, else those whose title lower-cased contains the query
    /// lower-cased as typed (blanks kept).
    static bool passes(const QString &title, const QString &query);

    QCoro::Task<> _pauseAll(DownloadTaskList tasks);
    QCoro::Task<> _resumeAll(DownloadTaskList tasks);
    QCoro::Task<> _clearHistory();

signals:
    void queryChanged();
    void emptyChanged();
    /// The player was asked for, with these inputs.
    void playerOpened(const QVariantMap &inputs);
    /// A list-wide operation (stop, resume, clear) ran to its end. For tests.
    void bulkOperationDone();

private:
    DownloadService &service() const;
    void show(const DownloadTaskList &tasks);
    void refilter();
    QCoro::Task<> initQuietly();
    QCoro::Task<> pauseOne(QString id);
    QCoro::Task<> resumeOne(QString id);
    QCoro::Task<> removeOne(QString id);
    std::optional<DownloadTaskInfo> find(const QString &id) const;

    DownloadRowsModel *m_rows;
    QPointer<DownloadService> m_service;
    DownloadTaskList m_all;
    QString m_query;
    bool m_started = false;
};

} // namespace kivelo
