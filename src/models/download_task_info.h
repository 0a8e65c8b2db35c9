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
} // namespace DownloadStatuses

using DownloadStatus = DownloadStatuses::DownloadStatus;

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

    /// One element of the task list file. Text keys take any value (its text
    /// form; a missing or null "title" reads "Unknown"); number keys take a
    /// number (cut toward zero, "progress" kept within 0..100) or null, and
    /// any other kind throws FormatError. A "status" that names no state
    /// exactly reads `queued`. Unknown keys are ignored.
    static DownloadTaskInfo fromJson(const nlohmann::json &object);

    /// The object written to the task list file, its keys in a fixed order.
    nlohmann::ordered_json toJson() const;

    bool operator==(const DownloadTaskInfo &) const = default;
};

using DownloadTaskList = QList<DownloadTaskInfo>;

} // namespace kivelo

Q_DECLARE_METATYPE(kivelo::DownloadTaskInfo)
