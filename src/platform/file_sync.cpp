#include "platform/file_sync.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kivelo {

namespace {

#ifndef Q_OS_WIN
/// A new file's name lives in its folder, which the file's own sync does not
/// cover on every Unix file system.
bool syncFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    int result = 0;
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // Some file systems refuse to sync a folder at all; they keep its
    // entries by other means.
    const bool ok = result == 0 || errno == EINVAL || errno == EROFS;
    ::close(fd);
    return ok;
}
#endif

} // namespace

bool syncFileToDisk(QFileDevice &file)
{
    if (!file.isOpen() || !file.flush())
        return false;
    const int fd = file.handle();
    if (fd < 0)
        return false;
#ifdef Q_OS_WIN
    // Not tried on Windows yet.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    return FlushFileBuffers(handle) != 0;
#else
    int result = 0;
#ifdef F_FULLFSYNC
    // macOS: fsync reaches the drive, not its platters; this asks for both.
    if (::fcntl(fd, F_FULLFSYNC) == 0)
        return syncFolder(QFileInfo(file.fileName()).absolutePath());
#endif
    do {
        result = ::fsync(fd);
    } while (result != 0 && errno == EINTR);
    // A pipe or a device has nothing of its own to keep.
    if (result != 0 && errno != EINVAL)
        return false;
    return syncFolder(QFileInfo(file.fileName()).absolutePath());
#endif
}

} // namespace kivelo
