/*
 * Supplies the process-wide implementations behind five platform interfaces: version information,
 * known folders, a preferences store, an external address opener and a screen wake lock. Each
 * interface keeps its object in a function-local static unique_ptr. current() fills it with a
 * do-nothing or in-memory fallback if it is still empty, and set() replaces it, destroying the
 * previous object, so a reference taken from current() must not outlive a later set().
 * registerPlatformFacilities() installs this platform's classes one at a time; a facility whose
 * installation throws keeps its fallback and has its name returned.
 */
#include "platform/platform.h"

#include "build_config.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <QStandardPaths>
#include <cstdio>
#include <exception>
#include <functional>

// Messages below warning level, such as the debug line for a failed screen saver inhibit, are
// dropped unless Qt's logging rules enable this category.
Q_LOGGING_CATEGORY(lcPlatform, "kivelo.platform", QtWarningMsg)

namespace kivelo {

namespace {

// --- fallbacks used until (or when) a registration fails -------------------

class NoVersionInfo final : public AppVersionInfo
{
public:
    QString version() const override { return {}; }
    QString buildNumber() const override { return {}; }
};

// Every folder comes back empty, so callers must treat an empty path as no folder available.
class NoKnownFolders final : public KnownFolders
{
public:
    QString documents() const override { return {}; }
    QString downloads() const override { return {}; }
    QString applicationSupport() const override { return {}; }
};

// Values live only in this object's hash and are gone when the process ends.
class MemoryPreferences final : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override
    {
        const auto it = m_values.find(key);
        // The type must match exactly: after setString("k", "true"), boolValue("k") gives nullopt,
        // whereas the settings-backed store would parse that text.
        if (it == m_values.end() || it->typeId() != QMetaType::Bool)
            return std::nullopt;
        return it->toBool();
    }
    std::optional<QString> stringValue(const QString &key) const override
    {
        const auto it = m_values.find(key);
        if (it == m_values.end() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    }
    // insert replaces any earlier value under the key, whatever its type.
    void setBool(const QString &key, bool value) override { m_values.insert(key, value); }
    void setString(const QString &key, const QString &value) override
    {
        m_values.insert(key, value);
    }
    void remove(const QString &key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};

class NoExternalOpener final : public ExternalOpener
{
public:
    bool canOpen(const QUrl &) const override { return false; }
    bool open(const QUrl &) override { return false; }
};

// Only records the last request, so enabled() reads back what the player asked for.
class NoScreenAwake final : public ScreenAwake
{
public:
    void enable() override { m_enabled = true; }
    void disable() override { m_enabled = false; }
    bool enabled() const override { return m_enabled; }

private:
    bool m_enabled = false;
};

// --- this platform's implementations ---------------------------------------

class BuildVersionInfo final : public AppVersionInfo
{
public:
    QString version() const override { return QStringLiteral(KIVELO_VERSION); }
    QString buildNumber() const override { return QStringLiteral(KIVELO_BUILD_NUMBER); }
};

class StandardKnownFolders final : public KnownFolders
{
public:
    // A desktop always has documents and downloads folders; on a fresh Linux
    // account the XDG folders may simply not have been made yet, so they are
    // made here (downloads would otherwise land in the documents folder).
    QString documents() const override
    {
        return existingOrMade(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    }
    QString downloads() const override
    {
        return existingOrMade(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
    }
    QString applicationSupport() const override
    {
        return existingOrMade(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    }

private:
    // mkpath also succeeds when the folder already exists. cleanPath then normalises the result,
    // so "a//b/./c/" becomes "a/b/c". If the folder cannot be made, the caller gets an empty
    // string, the same answer the fallback gives.
    static QString existingOrMade(const QString &path)
    {
        // An empty location means Qt knows no such folder here, so nothing is created.
        if (path.isEmpty())
            return {};
        return QDir().mkpath(path) ? QDir::cleanPath(path) : QString();
    }
};

class SettingsPreferences final : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override
    {
        const QVariant v = m_settings.value(key);
        if (!v.isValid())
            return std::nullopt;
        // QSettings' INI backend reads booleans back as the texts "true"/"false".
        if (v.typeId() == QMetaType::Bool)
            return v.toBool();
        const QString text = v.toString();
        // Only the exact lowercase texts count, so "True" or "1" gives nullopt.
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        return std::nullopt;
    }
    std::optional<QString> stringValue(const QString &key) const override
    {
        const QVariant v = m_settings.value(key);
        if (!v.isValid())
            return std::nullopt;
        // A key written with setBool reads back here as "true" or "false" through QVariant's
        // conversion.
        return v.toString();
    }
    void setBool(const QString &key, bool value) override
    {
        m_settings.setValue(key, value);
        // Syncing after each write puts the change on disk before the call returns, at the cost of
        // one write per call.
        m_settings.sync();
    }
    void setString(const QString &key, const QString &value) override
    {
        m_settings.setValue(key, value);
        m_settings.sync();
    }
    void remove(const QString &key) override
    {
        m_settings.remove(key);
        m_settings.sync();
    }

private:
    mutable QSettings m_settings{QSettings::NativeFormat, QSettings::UserScope,
                                 QStringLiteral("Kivelo"), QStringLiteral("Kivelo")};
};

// Inhibits the screen saver through the freedesktop D-Bus interface; without
// a screen saver service on the bus it does nothing.
class DbusScreenAwake final : public ScreenAwake
{
public:
    void enable() override
    {
        // A repeated enable is ignored, so at most one Inhibit is outstanding per enabled period.
        if (m_enabled)
            return;
        m_enabled = true;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Inhibit"));
        call << QStringLiteral("Kivelo") << QStringLiteral("Playing a video");
        auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call));
        // Each enable and each disable bumps the generation. Example: enable gives generation 1,
        // disable before the reply gives 2, and enable again gives 3. The first reply arrives with
        // generation 1 ≠ 3 and is released even though m_enabled is true again.
        const quint64 generation = ++m_generation;
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [this, generation](QDBusPendingCallWatcher *w) {
                             QDBusPendingReply<uint> reply = *w;
                             // The watcher is being signalled from within its own slot, so it is
                             // deleted later rather than at once.
                             w->deleteLater();
                             // m_enabled stays true on failure, so enabled() reports the request
                             // rather than whether the bus honoured it.
                             if (reply.isError()) {
                                 qCDebug(lcPlatform) << "screen saver inhibit failed"
                                                     << reply.error().message();
                                 return;
                             }
                             m_cookie = reply.value();
                             // Disabled again while the call was out: release at once.
                             if (!m_enabled || generation != m_generation)
                                 release();
                         });
    }
    void disable() override
    {
        if (!m_enabled)
            return;
        m_enabled = false;
        // Bumping the generation makes a reply still in flight release its cookie on arrival;
        // release() below only acts if a cookie has already come back.
        ++m_generation;
        release();
    }
    bool enabled() const override { return m_enabled; }

private:
    void release()
    {
        // No cookie means Inhibit has not answered yet or failed, so there is nothing to hand
        // back.
        if (!m_cookie)
            return;
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("UnInhibit"));
        call << *m_cookie;
        // The UnInhibit reply is not awaited or checked.
        QDBusConnection::sessionBus().asyncCall(call);
        // Clearing the cookie at once means a second release() sends nothing.
        m_cookie.reset();
    }

    bool m_enabled = false;
    quint64 m_generation = 0;
    std::optional<uint> m_cookie;
};

// There is one static per interface type, made on first call and destroyed at static destruction
// when the process exits.
template <typename T> std::unique_ptr<T> &slot()
{
    static std::unique_ptr<T> instance;
    return instance;
}

// The fallback is made only when the slot is empty. If installing the preferences store threw, for
// example, the first current() builds a MemoryPreferences.
template <typename T, typename Fallback> T &currentOf()
{
    auto &s = slot<T>();
    if (!s)
        s = std::make_unique<Fallback>();
    return *s;
}

} // namespace

AppVersionInfo &AppVersionInfo::current() { return currentOf<AppVersionInfo, NoVersionInfo>(); }
// Passing a null pointer empties the slot, so the next current() builds a fresh fallback.
void AppVersionInfo::set(std::unique_ptr<AppVersionInfo> impl) { slot<AppVersionInfo>() = std::move(impl); }

KnownFolders &KnownFolders::current() { return currentOf<KnownFolders, NoKnownFolders>(); }
void KnownFolders::set(std::unique_ptr<KnownFolders> impl) { slot<KnownFolders>() = std::move(impl); }

PreferencesStore &PreferencesStore::current()
{
    return currentOf<PreferencesStore, MemoryPreferences>();
}
void PreferencesStore::set(std::unique_ptr<PreferencesStore> impl)
{
    slot<PreferencesStore>() = std::move(impl);
}

bool ExternalOpener::isAllowedScheme(const QUrl &address)
{
    // An invalid URL is refused before its scheme is looked at.
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    // A mailto address needs a non-empty path. In "mailto:a@b" the path is "a@b"; a bare "mailto:"
    // is refused.
    if (scheme == QLatin1String("mailto"))
        return !address.path().isEmpty();
    // For web addresses a host is required, so "http:foo" is refused. Every other scheme, such as
    // file, is refused.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
           && !address.host().isEmpty();
}
ExternalOpener &ExternalOpener::current() { return currentOf<ExternalOpener, NoExternalOpener>(); }
void ExternalOpener::set(std::unique_ptr<ExternalOpener> impl) { slot<ExternalOpener>() = std::move(impl); }

ScreenAwake &ScreenAwake::current() { return currentOf<ScreenAwake, NoScreenAwake>(); }
void ScreenAwake::set(std::unique_ptr<ScreenAwake> impl) { slot<ScreenAwake>() = std::move(impl); }

QStringList registerPlatformFacilities(const std::function<std::unique_ptr<ExternalOpener>()> &opener)
{
    QStringList failed;
    // Standard exceptions are reported with their message and anything else without one; either
    // way the facility's name is appended, and later attempts still run.
    const auto attempt = [&failed](const char *facility, const std::function<void()> &registration) {
        try {
            registration();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "kivelo: could not register %s: %s\n", facility, e.what());
            failed.append(QString::fromLatin1(facility));
        } catch (...) {
            std::fprintf(stderr, "kivelo: could not register %s\n", facility);
            failed.append(QString::fromLatin1(facility));
        }
    };
    attempt("application version information",
            [] { AppVersionInfo::set(std::make_unique<BuildVersionInfo>()); });
    attempt("known-folder lookup", [] { KnownFolders::set(std::make_unique<StandardKnownFolders>()); });
    attempt("preferences store",
            [] { PreferencesStore::set(std::make_unique<SettingsPreferences>()); });
    // Without an opener factory, the opener slot is left untouched and not counted as failed. A
    // factory that returns null empties the slot, which brings back the fallback.
    if (opener)
        attempt("external address opener", [&opener] { ExternalOpener::set(opener()); });
    // Constructing DbusScreenAwake does no bus work; the session bus is contacted only on
    // enable().
    attempt("screen wake lock", [] { ScreenAwake::set(std::make_unique<DbusScreenAwake>()); });
    return failed;
}

} // namespace kivelo
