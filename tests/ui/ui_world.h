#pragma once

#include "app_harness.h"
#include "devserver.h"

#include <QString>

namespace kivelo::test {

/// What every UI test shares: the in-process devserver that stands in for
/// every remote service, and the fakes in the platform slots.
struct UiWorld
{
    devserver::DevServer *server = nullptr;
    QString origin;
    MemoryPreferencesStore *prefs = nullptr;
    RecordingOpener *opener = nullptr;
};

UiWorld &world();

/// The app's own version text in tests ("1.4.0+12"), also the devserver's
/// default answer.
inline constexpr const char *kAppVersion = "1.4.0";
inline constexpr const char *kAppBuild = "12";

/// A fresh start: no remembered session, no faults, an equal version answer,
/// the screens pointed at the devserver, no notice on screen.
void resetWorld();

/// Makes sure the devserver knows this account (signing up twice is harmless).
void ensureAccount(const QString &username, const QString &email, const QString &password);

} // namespace kivelo::test
