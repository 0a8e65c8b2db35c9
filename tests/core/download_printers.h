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

namespace DownloadStatuses {
inline void PrintTo(DownloadStatus status, std::ostream *out)
{
    *out << downloadStatusName(status).toStdString();
}
} // namespace DownloadStatuses

} // namespace kivelo
