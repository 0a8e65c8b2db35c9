#pragma once
// The program's place in the Windows shell, in plain Win32 (no Qt): its
// taskbar identity and handing the foreground to the running copy.

#include <string>

namespace kivelo::win32 {

/// Gives this process an explicit app user-model ID: its windows group under
/// it on the taskbar, and notifications and jump lists are filed under it,
/// instead of under an identity Windows derives from the program's path (which
/// changes with each install folder). Must run before the first window is
/// shown. False when Windows refused it.
bool setExplicitAppUserModelId(const std::wstring &id);

/// Lets the process `processId` bring a window of its own to the front. Windows
/// only lets the process the user is working with take the foreground; a second
/// launch is that process, so it passes the right on to the running copy before
/// asking it to come to the front. False when Windows refused it (this process
/// does not hold the foreground itself).
bool allowSetForegroundWindow(unsigned long processId);

/// The id of the process at the server end of the named pipe `pipe` (a
/// HANDLE); 0 when it cannot be told.
unsigned long namedPipeServerProcessId(void *pipe);

} // namespace kivelo::win32
