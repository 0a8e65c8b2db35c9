/*
 * Turns download tasks into the rows of the downloads list and keeps those rows in step with each
 * new task list without resetting the view. The static helpers derive a row's texts, button and
 * bar from a task's status, progress and failure, and changedRoles compares two rows through the
 * same helpers, so only values that come out different are announced. setTasks removes rows of
 * vanished tasks, then walks the new list, updating rows whose id stands at the same position and
 * inserting the rest; if surviving tasks came back in another order it resets instead. Whether a
 * finished file is on disk is read once per row per list, in rowFor, and kept with the row.
 */
#include "screens/downloads/download_rows_model.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>

namespace kivelo {

DownloadRowsModel::DownloadRowsModel(QObject *parent) : QAbstractListModel(parent) {}

QString DownloadRowsModel::stateText(const DownloadTaskInfo &task)
{
    // Queued and downloading leave the switch to share the progress text: progress 37 gives
    // "Downloading 37%".
    switch (task.status) {
    case DownloadStatus::completed:
        return tr("Downloaded");
    case DownloadStatus::paused:
    // A canceled task reads as Paused, matching the resume button action() gives it.
    case DownloadStatus::canceled:
        return tr("Paused");
    case DownloadStatus::failed:
        return tr("Failed");
    case DownloadStatus::queued:
    case DownloadStatus::downloading:
        break;
    }
    return tr("Downloading %1%").arg(task.progress);
}

QString DownloadRowsModel::failureText(const DownloadTaskInfo &task)
{
    // Only failed tasks get a reason; a failure kind of none gives an empty text.
    if (task.status != DownloadStatus::failed)
        return {};
    switch (task.failure.kind) {
    case DownloadFailureKind::none:
        break;
    case DownloadFailureKind::noRoom:
        return tr("Not enough space on the disk");
    case DownloadFailureKind::serverRefused:
        // The status is shown only when one above 0 was kept, as in "(HTTP 403)".
        if (task.failure.httpStatus > 0)
            return tr("The server refused the file (HTTP %1)").arg(task.failure.httpStatus);
        return tr("The server refused the file");
    case DownloadFailureKind::connectionLost:
        return tr("The connection was lost");
    case DownloadFailureKind::stalled:
        return tr("The connection stalled");
    case DownloadFailureKind::unwritable:
        return tr("The file could not be written");
    case DownloadFailureKind::unreachable:
        return tr("The server could not be reached");
    case DownloadFailureKind::badAddress:
        return tr("The address cannot be downloaded");
    }
    return {};
}

QString DownloadRowsModel::action(const DownloadTaskInfo &task)
{
    switch (task.status) {
    case DownloadStatus::completed:
        return QStringLiteral("play");
    // Neither has a transfer that a pause could stop; a task read back as
    // `canceled` is as stopped as a paused one.
    case DownloadStatus::paused:
    case DownloadStatus::canceled:
        return QStringLiteral("resume");
    case DownloadStatus::failed:
        return QStringLiteral("retry");
    case DownloadStatus::queued:
    case DownloadStatus::downloading:
        break;
    }
    return QStringLiteral("pause");
}

QString DownloadRowsModel::actionName(const QString &action)
{
    if (action == QLatin1String("play"))
        return tr("Play");
    if (action == QLatin1String("resume"))
        return tr("Resume");
    if (action == QLatin1String("retry"))
        return tr("Retry");
    // Any other action text, "pause" included, is named Pause.
    return tr("Pause");
}

namespace {

QString actionIcon(const QString &action)
{
    if (action == QLatin1String("retry"))
        return QStringLiteral("refresh");
    if (action == QLatin1String("pause"))
        return QStringLiteral("pause");
    // Play and resume share the play icon.
    return QStringLiteral("play");
}

} // namespace

double DownloadRowsModel::barValue(const DownloadTaskInfo &task)
{
    if (task.status == DownloadStatus::completed)
        return 1.0;
    // Progress is clamped before scaling, so 150 gives 1.0 and -5 gives 0.0; a completed task is
    // full whatever its progress.
    return std::clamp(task.progress, 0, 100) / 100.0;
}

DownloadRowsModel::Row DownloadRowsModel::rowFor(DownloadTaskInfo task)
{
    Row row;
    // Only a finished task's file matters here (its play button); a stat per
    // finished row and broadcast is cheap, and no other row asks the disk.
    row.fileExists = task.status == DownloadStatus::completed && !task.filePath.isEmpty() &&
                     QFileInfo(task.filePath).isFile();
    row.task = std::move(task);
    return row;
}

QList<int> DownloadRowsModel::changedRoles(const Row &before, const Row &after)
{
    const DownloadTaskInfo &a = before.task;
    const DownloadTaskInfo &b = after.task;
    QList<int> roles;
    if (a.title != b.title)
        roles << TitleRole;
    // A thumbnail change can also flip whether a picture shows, so both roles go out together.
    if (a.thumbnailUrl != b.thumbnailUrl)
        roles << ThumbnailUrlRole << HasThumbnailRole;
    // Compared as bar values, so a completed task whose progress number still moves announces
    // nothing.
    if (barValue(a) != barValue(b))
        roles << ProgressRole;
    if (stateText(a) != stateText(b))
        roles << StateTextRole;
    // A status change redoes every role read from the status alone: the stored name and the
    // button's action, name and icon.
    if (a.status != b.status)
        roles << StatusRole << ActionRole << ActionNameRole << ActionIconRole;
    if (failureText(a) != failureText(b))
        roles << FailureTextRole;
    if (before.fileExists != after.fileExists)
        roles << FileExistsRole;
    return roles;
}

void DownloadRowsModel::setTasks(DownloadTaskList tasks)
{
    // Kept so countChanged fires only if the row count ends up different.
    const qsizetype countBefore = m_rows.size();
    QList<Row> next;
    next.reserve(tasks.size());
    QSet<QString> nextIds;
    for (const DownloadTaskInfo &task : tasks) {
        nextIds.insert(task.id);
        // Every new row, with its disk check, is built before any shown row changes.
        next.append(rowFor(task));
    }
    m_tasks = std::move(tasks);

    // Rows of tasks that left go first, a run of neighbours at a time.
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i) {
        if (nextIds.contains(m_rows.at(i).task.id))
            continue;
        qsizetype first = i;
        // Extends the run leftwards over neighbours that also left, so rows 2, 3 and 4 gone go out
        // as one removal of 2..4.
        while (first > 0 && !nextIds.contains(m_rows.at(first - 1).task.id))
            --first;
        beginRemoveRows({}, int(first), int(i));
        m_rows.remove(first, i - first + 1);
        endRemoveRows();
        // The loop's decrement then moves on to the row before the run.
        i = first;
    }

    // The rows left keep their order in the new list (tasks are only ever
    // appended or removed); should they not, the view starts over.
    qsizetype j = 0;
    bool inOrder = true;
    // Each survivor must be found in next after the previous survivor's position, that is, the
    // survivors form a subsequence of next.
    for (const Row &row : std::as_const(m_rows)) {
        while (j < next.size() && next.at(j).task.id != row.task.id)
            ++j;
        // Running off the end means a survivor appears in next only before the one checked before
        // it, so the order changed.
        if (j == next.size()) {
            inOrder = false;
            break;
        }
        ++j;
    }
    if (!inOrder) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
    } else {
        for (qsizetype i = 0; i < next.size(); ++i) {
            // With the order kept, position i holds either the same task, updated in place, or a
            // new one inserted there: old [a, c] and new [a, b, c] update a, insert b at 1, then
            // update c at 2.
            if (i < m_rows.size() && m_rows.at(i).task.id == next.at(i).task.id) {
                const QList<int> roles = changedRoles(m_rows.at(i), next.at(i));
                m_rows[i] = next.at(i);
                if (!roles.isEmpty())
                    emit dataChanged(index(int(i)), index(int(i)), roles);
                continue;
            }
            beginInsertRows({}, int(i), int(i));
            m_rows.insert(i, next.at(i));
            endInsertRows();
        }
    }
    if (m_rows.size() != countBefore)
        emit countChanged();
}

int DownloadRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DownloadRowsModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    const DownloadTaskInfo &task = row.task;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return task.title;
    case TaskIdRole:
        return task.id;
    case ThumbnailUrlRole:
        return task.thumbnailUrl;
    case HasThumbnailRole:
        return !task.thumbnailUrl.isEmpty();
    case ProgressRole:
        return barValue(task);
    case StateTextRole:
        return stateText(task);
    case StatusRole:
        return downloadStatusName(task.status);
    case FileExistsRole:
        return row.fileExists;
    // The three button roles all derive from action() on each read; nothing about the button is
    // stored.
    case ActionRole:
        return action(task);
    case ActionNameRole:
        return actionName(action(task));
    case ActionIconRole:
        return actionIcon(action(task));
    case FailureTextRole:
        return failureText(task);
    default:
        return {};
    }
}

QHash<int, QByteArray> DownloadRowsModel::roleNames() const
{
    return {
        {TaskIdRole, "taskId"},
        {TitleRole, "title"},
        {ThumbnailUrlRole, "thumbnailUrl"},
        {HasThumbnailRole, "hasThumbnail"},
        {ProgressRole, "progress"},
        {StateTextRole, "stateText"},
        {StatusRole, "status"},
        {FileExistsRole, "fileExists"},
        {ActionRole, "action"},
        {ActionNameRole, "actionName"},
        {ActionIconRole, "actionIcon"},
        {FailureTextRole, "failureText"},
    };
}

} // namespace kivelo
