/*
 * Makes GoogleTest print download records as readable text: a task as its JSON dump, a failure as
 * its kind's name plus any HTTP status, and statuses and failure kinds by their names.
 */
#pragma once

// Readable GoogleTest output for download records.

#include "models/download_task_info.h"

#include <nlohmann/json.hpp>
#include <ostream>

namespace kivelo {

inline void PrintTo(const DownloadTaskInfo &task, std::ostream *out)
{
    *out << task.toJson().dump();
}

inline void PrintTo(const DownloadFailure &failure, std::ostream *out)
{
    *out << downloadFailureName(failure.kind).toStdString();
    // A status of 0 is left out, so only the kind's name is printed.
    if (failure.httpStatus != 0)
        *out << ' ' << failure.httpStatus;
}

namespace DownloadStatuses {
inline void PrintTo(DownloadStatus status, std::ostream *out)
{
    *out << downloadStatusName(status).toStdString();
}
inline void PrintTo(DownloadFailureKind kind, std::ostream *out)
{
    *out << downloadFailureName(kind).toStdString();
}
} // namespace DownloadStatuses

} // namespace kivelo
