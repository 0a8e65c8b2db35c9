#pragma once

// Our layer over the platform facilities the app needs beyond Qt's own
// widgets: version information, known folders, the preferences store,
// opening addresses externally and keeping the display awake.
//
// Each facility is an interface with one process-wide implementation slot.
// `registerPlatformFacilities()` fills the slots with the implementations of
// this platform; tests put fakes in them with `set...()`.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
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
    /// The user's documents folder; empty when the platform has none.
    virtual QString documents() const = 0;
    /// The user's downloads folder; empty when the platform has none.
    virtual QString downloads() const = 0;
    /// This application's per-user data folder; empty when none.
    virtual QString applicationSupport() const = 0;

    static KnownFolders &current();
    static void set(std::unique_ptr<KnownFolders> impl);
};

/// Key-value store that survives restarts. It holds only the remembered
/// session; everything else lives in the database or the task list file.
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

/// Registers this platform's implementation of each facility. Each
/// registration is tried on its own; for each that fails one line naming the
/// facility goes to the console and the others still run. Returns the names
/// of the facilities that failed.
QStringList registerPlatformFacilities();

} // namespace kivelo
