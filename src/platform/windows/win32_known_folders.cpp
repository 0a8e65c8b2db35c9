#include "platform/windows/win32_known_folders.h"

#include "platform/windows/win32_defines.h"

#include <windows.h>
// The folder ids are defined here rather than taken from uuid.lib, so no
// compiler needs to be told which library holds them.
#include <initguid.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

namespace kivelo::win32 {

std::wstring knownFolderPath(KnownFolder folder)
{
    const KNOWNFOLDERID *id = nullptr;
    switch (folder) {
    case KnownFolder::Documents:
        id = &FOLDERID_Documents;
        break;
    case KnownFolder::Downloads:
        id = &FOLDERID_Downloads;
        break;
    case KnownFolder::LocalAppData:
        id = &FOLDERID_LocalAppData;
        break;
    }
    if (!id)
        return {};
    PWSTR path = nullptr;
    const HRESULT result = SHGetKnownFolderPath(*id, KF_FLAG_CREATE, nullptr, &path);
    std::wstring found;
    if (SUCCEEDED(result) && path)
        found = path;
    // Freed whether or not the call succeeded, as the call's contract asks.
    CoTaskMemFree(path);
    return found;
}

} // namespace kivelo::win32
