#pragma once

#include "platform/platform.h"

#include <memory>

namespace kivelo {

/// Opens web and mail addresses through Qt's desktop services: the default
/// browser or mail program of whichever desktop the app runs on (the shell's
/// association on Windows, the portal or xdg-open on Linux). Anything else is
/// refused before it reaches the system.
std::unique_ptr<ExternalOpener> makeDesktopOpener();

} // namespace kivelo
