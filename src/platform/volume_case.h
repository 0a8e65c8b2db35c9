#pragma once

#include <QString>

namespace kivelo {

/// Whether the volume holding `folder` tells file names apart by letter case,
/// so that "It.mp4" and "IT.mp4" are two files. Windows volumes never do; the
/// default macOS volume and some Linux mounts (a Windows or FAT disk, a
/// case-folding directory) do not either. Elsewhere the volume is asked by
/// making a small file in `folder` and looking for it under its upper-case
/// name. When that cannot be told (no such folder, no right to write in it)
/// the answer is false: two names wrongly thought to be one file only cost a
/// " (2)" in a name, the other mistake costs a file.
bool folderIsCaseSensitive(const QString &folder);

} // namespace kivelo
