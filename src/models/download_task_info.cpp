/*
 * Reads and writes one download task as a task-list JSON object. The status and failure enums map
 * to and from their stored names through Qt's meta-enum data, so the stored text is the
 * enumerator's own name. Reading falls back to defaults for unknown values; writing uses a fixed
 * key order.
 */
#include "models/download_task_info.h"

#include "models/json_fields.h"
#include "models/text_form.h"

#include <QMetaEnum>
#include <algorithm>
#include <nlohmann/json.hpp>

namespace kivelo {

QString downloadStatusName(DownloadStatus status)
{
    const QMetaEnum meta = QMetaEnum::fromType<DownloadStatus>();
    return QString::fromLatin1(meta.valueToKey(int(status)));
}

std::optional<DownloadStatus> downloadStatusFromName(const QString &name)
{
    const QMetaEnum meta = QMetaEnum::fromType<DownloadStatus>();
    // The keys are scanned in turn and compared exactly, so "Queued" or "queued " matches no
    // state.
    for (int i = 0; i < meta.keyCount(); ++i) {
        if (name == QLatin1String(meta.key(i)))
            return DownloadStatus(meta.value(i));
    }
    return std::nullopt;
}

QString downloadFailureName(DownloadFailureKind kind)
{
    const QMetaEnum meta = QMetaEnum::fromType<DownloadFailureKind>();
    return QString::fromLatin1(meta.valueToKey(int(kind)));
}

namespace {

/// The reason kept with a failed task; anything unexpected is no reason, not
/// a damaged list: these keys came later than the rest of the record.
DownloadFailure failureFromJson(const nlohmann::json &object)
{
    DownloadFailure failure;
    const auto reason = object.find("failureReason");
    if (reason == object.end() || !reason->is_string())
        return failure;
    const QString name = QString::fromStdString(reason->get<std::string>());
    const QMetaEnum meta = QMetaEnum::fromType<DownloadFailureKind>();
    for (int i = 0; i < meta.keyCount(); ++i) {
        // There is no break because distinct names match at most one key; an unknown name leaves
        // kind at none.
        if (name == QLatin1String(meta.key(i)))
            failure.kind = DownloadFailureKind(meta.value(i));
    }
    // Only a server refusal carries a status; any other reason ignores "failureStatus" even when
    // it is present.
    if (failure.kind != DownloadFailureKind::serverRefused)
        return failure;
    const auto status = object.find("failureStatus");
    if (status != object.end() && status->is_number_integer()) {
        const qint64 code = status->get<qint64>();
        // A code outside the HTTP range, such as 42 or 700, leaves httpStatus at 0.
        if (code >= 100 && code <= 599)
            failure.httpStatus = int(code);
    }
    return failure;
}

} // namespace

DownloadTaskInfo DownloadTaskInfo::fromJson(const nlohmann::json &object)
{
    using namespace json_fields;
    json_fields::requireObject(object, QStringLiteral("A download task"));
    DownloadTaskInfo task;
    task.id = text(object, "id");
    const auto title = object.find("title");
    // Only an absent or null title gives "Unknown"; an empty string stays empty, and other kinds
    // take their text form.
    task.title =
        title == object.end() || title->is_null() ? QStringLiteral("Unknown") : textForm(*title);
    task.url = text(object, "url");
    task.filePath = text(object, "filePath");
    task.thumbnailUrl = text(object, "thumbnailUrl");
    task.createdAt = integer(object, "createdAt");
    // A percentage outside 0..100 cannot be drawn as a bar or said as a share.
    task.progress = int(std::clamp<qint64>(integer(object, "progress"), 0, 100));
    task.totalBytes = integer(object, "totalBytes");
    task.downloadedBytes = integer(object, "downloadedBytes");
    const auto status = object.find("status");
    // A non-string status is matched by its text form, never by enum number, so a stored 3 does
    // not select a state.
    task.status = status == object.end()
                      ? DownloadStatus::queued
                      : downloadStatusFromName(textForm(*status)).value_or(DownloadStatus::queued);
    // The failure keys are read only for a failed task, so a reason stored with any other state is
    // dropped.
    if (task.status == DownloadStatus::failed)
        task.failure = failureFromJson(object);
    return task;
}

nlohmann::ordered_json DownloadTaskInfo::toJson() const
{
    nlohmann::ordered_json object;
    object["id"] = id.toStdString();
    object["title"] = title.toStdString();
    object["url"] = url.toStdString();
    object["filePath"] = filePath.toStdString();
    object["thumbnailUrl"] = thumbnailUrl.toStdString();
    object["createdAt"] = createdAt;
    object["progress"] = progress;
    object["totalBytes"] = totalBytes;
    object["downloadedBytes"] = downloadedBytes;
    object["status"] = downloadStatusName(status).toStdString();
    // A failed task whose kind is none writes no failure keys, which fromJson reads back as the
    // same none.
    if (status == DownloadStatus::failed && failure.kind != DownloadFailureKind::none) {
        object["failureReason"] = downloadFailureName(failure.kind).toStdString();
        // A status of 0 means none and is left out; fromJson only ever sets 100..599.
        if (failure.httpStatus > 0)
            object["failureStatus"] = failure.httpStatus;
    }
    return object;
}

} // namespace kivelo
