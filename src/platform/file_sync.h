#pragma once

#include <QString>

class QFileDevice;

namespace kivelo {

/// Hands everything written to `file` (open for writing) to the disk itself
/// and waits until the disk has it, so a power cut after this returns cannot
/// leave the file shorter than written: fsync on Unix (F_FULLFSYNC where the
/// system has it), FlushFileBuffers on Windows. The folder entry of a file
/// made just now is made durable too where the system needs that asked for
/// separately (Unix). False when the system reports a failure (the data may
/// then not be on disk).
bool syncFileToDisk(QFileDevice &file);

} // namespace kivelo
