#pragma once

// What the app needs from the desktop beyond Qt's own widgets: version
// information, known folders, the preferences store, opening addresses in
// other programs and keeping the display awake.
//
// Each is an interface with one process-wide implementation, so the code that
// uses it does not depend on the desktop it runs on. Until an implementation
// is installed, `current()` gives a harmless stand-in. At start-up
// `registerPlatformFacilities()` installs this platform's implementations;
// tests install fakes with `set...()`.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace kivelo {

class AppVersionInfo
{
public:
    virtual ~AppVersionInfo() = default;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
    /// version + "+" + build number, e.g. "1.4.0+12"; an empty build number
    /// leaves the text after "+" empty.
    QString versionText() const { return version() + QLatin1Char('+') + buildNumber(); }

    static AppVersionInfo &current();
    static void set(std::unique_ptr<AppVersionInfo> impl);
};

class KnownFolders
{
public:
    virtual ~KnownFolders() = default;
    /// The user's documents folder, made when missing; empty when the
    /// platform has none or it cannot be made.
    virtual QString documents() const = 0;
    /// The user's downloads folder, made when missing (a fresh account has
    /// it defined but not yet on disk); empty when the platform has none or
    /// it cannot be made.
    virtual QString downloads() const = 0;
    /// This application's per-user data folder; empty when none.
    virtual QString applicationSupport() const = 0;

    static KnownFolders &current();
    static void set(std::unique_ptr<KnownFolders> impl);
};

/// Key-value store that survives restarts. Only the remembered session is kept
/// here: whatever else the app keeps belongs in its database or in the
/// downloads' task list, so there is one place to look for each.
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<bool> boolValue(const QString &key) const = 0;
    virtual std::optional<QString> stringValue(const QString &key) const = 0;
    virtual void setBool(const QString &key, bool value) = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;

    static PreferencesStore &current();
    static void set(std::unique_ptr<PreferencesStore> impl);
};

/// Opens an address in the user's browser or mail program. Only http, https
/// and mailto addresses are handed to the system: a catalogue or server value
/// must never launch a local file or another program.
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;
    virtual bool canOpen(const QUrl &address) const = 0;
    virtual bool open(const QUrl &address) = 0;

    static bool isAllowedScheme(const QUrl &address);

    static ExternalOpener &current();
    static void set(std::unique_ptr<ExternalOpener> impl);
};

/// Keeps the display from blanking while a video plays.
class ScreenAwake
{
public:
    virtual ~ScreenAwake() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool enabled() const = 0;

    static ScreenAwake &current();
    static void set(std::unique_ptr<ScreenAwake> impl);
};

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
