// Which implementation of each facility this build and this desktop get.
// Only this file (with the platform sources) is compiled differently when
// D-Bus is left out of the build (KIVELO_WITH_DBUS).

#include "platform/platform_registry.h"

#include "platform/desktop_notifications.h"
#include "platform/fallback_facilities.h"
#include "platform/media_controls.h"
#include "platform/platform.h"
#include "platform/screen_awake.h"

#include <cstdio>
#include <exception>
#include <functional>

#if defined(Q_OS_WIN)
#include "platform/windows/windows_facilities.h"
#elif KIVELO_WITH_DBUS
#include "platform/linux/dbus_facilities.h"
#endif

namespace kivelo {

namespace {

#if !defined(Q_OS_WIN) && KIVELO_WITH_DBUS
// Why the D-Bus implementation cannot be used, or empty when it can.
QString dbusMissing()
{
    if (dbus::sessionBusAvailable())
        return {};
    return QStringLiteral("no D-Bus session bus");
}
#endif

#if !defined(Q_OS_WIN) && !KIVELO_WITH_DBUS
QString notBuilt()
{
    return QStringLiteral("built without D-Bus");
}
#endif

// This platform's wake lock, made when the player first asks for it rather
// than at start-up: making it connects to the session bus, which nothing on
// the way to the first frame needs.
class ScreenAwakeOnFirstUse final : public ScreenAwake
{
public:
    void enable() override { made().enable(); }
    // Never enabled, there is nothing to release.
    void disable() override
    {
        if (m_made)
            m_made->disable();
    }
    bool enabled() const override { return m_made && m_made->enabled(); }

private:
    ScreenAwake &made()
    {
        if (!m_made)
            m_made = makeScreenAwake();
        return *m_made;
    }

    std::unique_ptr<ScreenAwake> m_made;
};

} // namespace

void setProcessIdentity()
{
#if defined(Q_OS_WIN)
    windows::setAppUserModelId();
#endif
}

std::shared_ptr<DesktopNotifications> makeDesktopNotifications()
{
#if defined(Q_OS_WIN)
    return windows::makeNotifications();
#elif KIVELO_WITH_DBUS
    if (const QString missing = dbusMissing(); !missing.isEmpty())
        return fallback::makeNotifications(missing);
    return dbus::makeNotifications();
#else
    return fallback::makeNotifications(notBuilt());
#endif
}

MediaControls *makeMediaControls(QObject *parent)
{
#if defined(Q_OS_WIN)
    return windows::makeMediaControls(parent);
#elif KIVELO_WITH_DBUS
    if (const QString missing = dbusMissing(); !missing.isEmpty())
        return fallback::makeMediaControls(parent, missing);
    return dbus::makeMediaControls(parent);
#else
    return fallback::makeMediaControls(parent, notBuilt());
#endif
}

std::unique_ptr<ScreenAwake> makeScreenAwake()
{
#if defined(Q_OS_WIN)
    return windows::makeScreenAwake();
#elif KIVELO_WITH_DBUS
    if (const QString missing = dbusMissing(); !missing.isEmpty())
        return fallback::makeScreenAwake(missing);
    return dbus::makeScreenAwake();
#else
    return fallback::makeScreenAwake(notBuilt());
#endif
}

QStringList
registerPlatformFacilities(const std::function<std::unique_ptr<ExternalOpener>()> &opener)
{
    QStringList failed;
    const auto attempt = [&failed](const char *facility,
                                   const std::function<void()> &registration) {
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
#if defined(Q_OS_WIN)
    attempt("known-folder lookup", [] { KnownFolders::set(windows::makeKnownFolders()); });
#else
    attempt("known-folder lookup",
            [] { KnownFolders::set(std::make_unique<StandardKnownFolders>()); });
#endif
    attempt("preferences store",
            [] { PreferencesStore::set(std::make_unique<SettingsPreferences>()); });
    if (opener)
        attempt("external address opener", [&opener] { ExternalOpener::set(opener()); });
    attempt("screen wake lock",
            [] { ScreenAwake::set(std::make_unique<ScreenAwakeOnFirstUse>()); });
    return failed;
}

} // namespace kivelo
