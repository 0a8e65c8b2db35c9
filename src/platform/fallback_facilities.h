#pragma once

// What a facility becomes where this build has no implementation of it: on a
// platform without one, in a build without D-Bus, or when the desktop's
// message bus is not there. Each does nothing, and the first one made of a
// facility says so in the log ("kivelo.platform.fallback"), naming the facility and
// why; no call adds another line.

#include <QLoggingCategory>
#include <QString>
#include <memory>

class QObject;

namespace kivelo {

Q_DECLARE_LOGGING_CATEGORY(lcPlatformFallback)

class DesktopNotifications;
class MediaControls;
class ScreenAwake;

namespace fallback {

/// Remembers the requested state, so it reads back as asked, and keeps nothing awake.
std::unique_ptr<ScreenAwake> makeScreenAwake(const QString &reason);
/// Drops every notice quietly.
std::unique_ptr<DesktopNotifications> makeNotifications(const QString &reason);
/// Holds the player's state and publishes nothing (activating it fails).
MediaControls *makeMediaControls(QObject *parent, const QString &reason);

/// Writes the line for `facility` unless one was written already in this
/// process.
void noteUnavailable(const char *facility, const QString &reason);
/// Lets every facility be noted once more (tests that watch for the line).
void forgetNotes();

} // namespace fallback

} // namespace kivelo
