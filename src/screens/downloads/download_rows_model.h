#pragma once

#include "models/download_task_info.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// The rows of the downloads screen: one per task that passes the search,
/// in list order (oldest first). A new list updates the rows in place: rows
/// of tasks that stay keep their delegates, only changed values are
/// announced, and rows of new or gone tasks are inserted or removed.
class DownloadRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the downloads screen")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    enum Role {
        TaskIdRole = Qt::UserRole + 1,
        TitleRole,
        ThumbnailUrlRole,
        /// Whether the row shows a picture: only with a thumbnail address.
        HasThumbnailRole,
        /// How full the bar is, 0..1: full for a finished task.
        ProgressRole,
        /// "Downloaded", "Paused", "Failed" or "Downloading N%".
        StateTextRole,
        /// The state's stored name ("completed", "paused", ...).
        StatusRole,
        /// Whether a file is at the task's path (read with each new list).
        FileExistsRole,
        /// The row's main button: "play" (a finished file), "resume",
        /// "retry" (a failed task) or "pause".
        ActionRole,
        /// The main button's tooltip and accessible name.
        ActionNameRole,
        /// The main button's icon.
        ActionIconRole,
        /// Why a failed task failed, the line under "Failed"; empty for every
        /// other task, and for a failed one whose reason was not kept.
        FailureTextRole,
    };
    Q_ENUM(Role)

    explicit DownloadRowsModel(QObject *parent = nullptr);

    /// Shows `tasks`, keeping the rows of tasks already shown.
    void setTasks(DownloadTaskList tasks);
    const DownloadTaskList &tasks() const { return m_tasks; }

    /// The texts and choices of a row, for one task.
    static QString stateText(const DownloadTaskInfo &task);
    static QString failureText(const DownloadTaskInfo &task);
    static QString action(const DownloadTaskInfo &task);
    static QString actionName(const QString &action);
    static double barValue(const DownloadTaskInfo &task);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    struct Row
    {
        DownloadTaskInfo task;
        bool fileExists = false;
    };
    static Row rowFor(DownloadTaskInfo task);
    static QList<int> changedRoles(const Row &before, const Row &after);

    QList<Row> m_rows;
    DownloadTaskList m_tasks;
};

} // namespace kivelo
