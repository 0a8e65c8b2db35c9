#pragma once

// The facilities this build implements over the desktop's D-Bus session bus
// (freedesktop.org interfaces), declared without any D-Bus header so that the
// registry that picks them compiles the same with and without D-Bus.

#include <memory>

class QObject;

namespace kivelo {

class DesktopNotifications;
class MediaControls;
class ScreenAwake;

namespace dbus {

/// Whether the session bus can be reached; without it every facility here
/// would only drop what it is asked.
bool sessionBusAvailable();

std::unique_ptr<ScreenAwake> makeScreenAwake();
std::unique_ptr<DesktopNotifications> makeNotifications();
MediaControls *makeMediaControls(QObject *parent);

} // namespace dbus

} // namespace kivelo
