#pragma once

// What the app needs from the desktop beyond Qt's own widgets: version
// information, known folders, the preferences store, opening addresses in
// other programs and keeping the display awake (one header each, all included
// here).
//
// Each is an interface with one process-wide implementation, so the code that
// uses it does not depend on the desktop it runs on. Until an implementation
// is installed, `current()` gives a harmless stand-in. At start-up
// `registerPlatformFacilities()` installs this platform's implementations;
// tests install fakes with `set...()`.

#include "platform/app_version_info.h"
#include "platform/external_opener.h"
#include "platform/known_folders.h"
#include "platform/preferences_store.h"
#include "platform/screen_awake.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace kivelo {

/// Gives the process the identity the desktop groups its windows and notices
/// under (on Windows, the app user-model ID). Called first thing in `main`,
/// before any window exists; elsewhere the desktop entry's name does this and
/// nothing is done here.
void setProcessIdentity();

/// Installs this platform's implementation of each interface above. One that
/// cannot be installed does not stop the others: it keeps its stand-in, is
/// named on the console (a missing desktop service should not keep the app
/// from starting) and is among the names returned. Opening addresses goes
/// through the windowing side of Qt, which this layer does not link: the
/// program hands in `opener` (makeDesktopOpener), and without it the opener
/// keeps its stand-in.
QStringList
registerPlatformFacilities(const std::function<std::unique_ptr<ExternalOpener>()> &opener = {});

} // namespace kivelo
