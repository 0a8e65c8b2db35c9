/*
 * Wraps three Win32 shell calls, refusing empty or zero input before Windows sees it and turning
 * Windows' results into a bool, or into 0 when a process id cannot be told.
 */
#include "platform/windows/win32_shell.h"

#include "platform/windows/win32_defines.h"

#include <shobjidl.h>
#include <windows.h>

namespace kivelo::win32 {

bool setExplicitAppUserModelId(const std::wstring &id)
{
    if (id.empty())
        return false;
    return SUCCEEDED(SetCurrentProcessExplicitAppUserModelID(id.c_str()));
}

bool allowSetForegroundWindow(unsigned long processId)
{
    if (processId == 0)
        return false;
    return AllowSetForegroundWindow(static_cast<DWORD>(processId)) != 0;
}

unsigned long namedPipeServerProcessId(void *pipe)
{
    if (!pipe || pipe == INVALID_HANDLE_VALUE)
        return 0;
    ULONG processId = 0;
    // On failure processId is not used; 0 is returned as the "cannot be told" value.
    if (!GetNamedPipeServerProcessId(static_cast<HANDLE>(pipe), &processId))
        return 0;
    return processId;
}

} // namespace kivelo::win32
