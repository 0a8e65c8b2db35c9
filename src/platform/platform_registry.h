#pragma once

// This platform's implementation of the facilities that are made on demand
// rather than installed at start-up. Only platform_registry.cpp knows which
// implementations this build has; where it has none (or the desktop lacks
// what they need) each gives its do-nothing fallback (fallback_facilities.h).

#include <memory>

class QObject;

namespace kivelo {

class DesktopNotifications;
class MediaControls;
class ScreenAwake;

/// What `DesktopNotifications::shared()` makes on first use.
std::shared_ptr<DesktopNotifications> makeDesktopNotifications();
/// What `MediaControls::create()` makes when no test factory is set; owned by `parent`.
MediaControls *makeMediaControls(QObject *parent);
/// What the wake lock that `registerPlatformFacilities()` installs makes on
/// first use, for keeping the display awake.
std::unique_ptr<ScreenAwake> makeScreenAwake();

} // namespace kivelo
