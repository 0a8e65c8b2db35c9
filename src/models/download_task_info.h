#pragma once

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <optional>

namespace kivelo {

namespace DownloadStatuses {
Q_NAMESPACE

/// The state of a download task, stored in the task list file by its name.
enum class DownloadStatus {
    queued,      ///< created or about to be restarted; no transfer yet
    downloading, ///< a transfer is (or was, at the last save) under way
    paused,      ///< stopped by the user; the partial file stays
    completed,   ///< the whole body was received
    failed,      ///< the request or the transfer failed
    canceled,    ///< never set by the program; accepted when read
};
Q_ENUM_NS(DownloadStatus)

/// Why a task failed, stored in the task list file by its name.
enum class DownloadFailureKind {
    none,           ///< not failed, or failed before reasons were kept
    noRoom,         ///< the target volume has no room for the file
    serverRefused,  ///< the server answered with an error status
    connectionLost, ///< the connection ended before the whole file came
    stalled,        ///< no byte came for the stall limit
    unwritable,     ///< the file could not be made, written or kept
    unreachable,    ///< no answer: no connection, host not found, refused
    badAddress,     ///< an address (or a redirect) that cannot be fetched
};
Q_ENUM_NS(DownloadFailureKind)
} // namespace DownloadStatuses

using DownloadStatus = DownloadStatuses::DownloadStatus;
using DownloadFailureKind = DownloadStatuses::DownloadFailureKind;

/// Why a task failed; none for a task that did not.
struct DownloadFailure
{
    DownloadFailureKind kind = DownloadFailureKind::none;
    /// The server's status with `serverRefused`, when it sent one; else 0.
    int httpStatus = 0;

    bool operator==(const DownloadFailure &) const = default;
};

/// "noRoom", "serverRefused", ...: the name a reason is stored under.
QString downloadFailureName(DownloadFailureKind kind);

/// "queued", "downloading", ...: the name a state is stored under.
QString downloadStatusName(DownloadStatus status);

/// The state stored under exactly `name` (letter case counts); none for any
/// other text.
std::optional<DownloadStatus> downloadStatusFromName(const QString &name);

/// One download: what is fetched, where it goes and how far it got.
struct DownloadTaskInfo
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(QString filePath MEMBER filePath CONSTANT)
    Q_PROPERTY(QString thumbnailUrl MEMBER thumbnailUrl CONSTANT)
    Q_PROPERTY(qint64 createdAt MEMBER createdAt CONSTANT)
    Q_PROPERTY(int progress MEMBER progress CONSTANT)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes CONSTANT)
    Q_PROPERTY(qint64 downloadedBytes MEMBER downloadedBytes CONSTANT)
    Q_PROPERTY(kivelo::DownloadStatus status MEMBER status CONSTANT)

public:
    QString id;
    QString title;
    QString url;
    QString filePath;
    QString thumbnailUrl;  ///< may be empty: the task then has no picture
    qint64 createdAt = 0;  ///< ms since the Unix epoch
    int progress = 0;      ///< 0..100; 0 while the size is unknown
    qint64 totalBytes = 0; ///< the announced size, 0 when none was announced
    qint64 downloadedBytes = 0;
    DownloadStatus status = DownloadStatus::queued;
    /// Why a `failed` task failed; none in every other state.
    DownloadFailure failure;

    /// One element of the task list file. Text keys take any value (its text
    /// form; a missing or null "title" reads "Unknown"); number keys take a
    /// number (cut toward zero, "progress" kept within 0..100) or null, and
    /// any other kind throws FormatError. A "status" that names no state
    /// exactly reads `queued`. Unknown keys are ignored. The failure's
    /// "failureReason" (a reason's exact name) and "failureStatus" (an HTTP
    /// status, 100..599) are read for a failed task only, and a value of any
    /// other kind or range is ignored: a file from before reasons were kept,
    /// or one a later version wrote, reads as failed without a reason.
    static DownloadTaskInfo fromJson(const nlohmann::json &object);

    /// The object written to the task list file, its keys in a fixed order;
    /// "failureReason" (and "failureStatus" when there is one) follow
    /// "status" for a failed task with a reason, and are left out otherwise.
    nlohmann::ordered_json toJson() const;

    bool operator==(const DownloadTaskInfo &) const = default;
};

using DownloadTaskList = QList<DownloadTaskInfo>;

} // namespace kivelo

Q_DECLARE_METATYPE(kivelo::DownloadTaskInfo)
Q_DECLARE_METATYPE(kivelo::DownloadFailure)
