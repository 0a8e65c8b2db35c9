#pragma once
// The rules a download's file name follows on every desktop. The service's
// own steps (DownloadService::_sanitize, _extFromUrl, _splitExtension,
// _pathKey) are built from these.

#include <QString>
#include <QStringView>

namespace kivelo::download_names {

/// The longest file name made for a download, in UTF-16 units and in UTF-8
/// bytes: well inside the 255 bytes most file systems allow, with room for a
/// " (2)" that tells two files of one title apart.
inline constexpr qsizetype kMaxNameChars = 180;
inline constexpr qsizetype kMaxNameBytes = 240;

/// The nine characters Windows refuses in a file name, and control characters.
bool isForbiddenInNames(char16_t u);
/// Names Windows keeps for devices, whatever extension follows them.
bool isDeviceName(QStringView view);
/// Whether `name` is within both limits above.
bool fitsNameLimits(const QString &name);
/// Whether `path` names something on disk, a dangling link included: either
/// way the name is taken.
bool existsOnDisk(const QString &path);

} // namespace kivelo::download_names
