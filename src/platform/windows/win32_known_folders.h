#pragma once
// The user's known folders, in plain Win32 (no Qt).

#include <string>

namespace kivelo::win32 {

enum class KnownFolder {
    Documents,
    Downloads,
    LocalAppData, ///< per-user, per-machine data (not copied with a roaming profile)
};

/// The folder's path as the user's profile defines it (a folder moved to
/// another drive or to OneDrive is found where it now is), made when missing:
/// a fresh account has its Downloads folder defined but not always on disk.
/// Empty when Windows has none for this user or it cannot be made.
std::wstring knownFolderPath(KnownFolder folder);

} // namespace kivelo::win32
