#pragma once
// The Windows side of the platform facilities, for the registration at start-up
// to install under Q_OS_WIN. The Win32 calls live in the Qt-free win32_*.cpp
// files; these are the thin adapters to the program's interfaces.

#include <QtGlobal>
#include <memory>

class QObject;

namespace kivelo {

class DesktopNotifications;
class KnownFolders;
class MediaControls;
class ScreenAwake;

namespace windows {

/// Keeps the display on through a power request, or the GUI thread's
/// execution state when Windows refuses one (call enable and disable on the
/// GUI thread).
std::unique_ptr<ScreenAwake> makeScreenAwake();

/// Documents and Downloads as the user's profile defines them, made when
/// missing; the application's data in the local (not roaming) data folder.
std::unique_ptr<KnownFolders> makeKnownFolders();

/// Until toasts are built (they need the Windows SDK's WinRT headers), a
/// facility that drops every notice and says so once in "kivelo.notify".
std::unique_ptr<DesktopNotifications> makeNotifications();

/// Until the system media transport controls are built (they need the Windows
/// SDK's WinRT headers), controls that never publish and say so once in
/// "kivelo.media"; owned by `parent`, as `MediaControls::create` gives them.
MediaControls *makeMediaControls(QObject *parent);

/// Gives the process its taskbar and notification identity (the build setting
/// KIVELO_WINDOWS_APP_USER_MODEL_ID). Call first thing in main, before any
/// window exists.
void setAppUserModelId();

/// Lets the running copy (process `processId`) come to the front: a second
/// launch calls this before it asks the running copy to show its window.
/// Does nothing for an id that is not a process id.
void allowForegroundFor(qint64 processId);

/// The id of the process serving the local socket `socketDescriptor` (on
/// Windows, QLocalSocket's descriptor is its named pipe's handle); 0 when it
/// cannot be told. The second launch learns the running copy's id this way.
qint64 localServerProcessId(qintptr socketDescriptor);

} // namespace windows
} // namespace kivelo
