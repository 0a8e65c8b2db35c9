/*
 * Builds the D-Bus facilities on the session bus. The media controls are created with new and
 * given `parent`; the other facilities come back as unique pointers owned by the caller.
 */
#include "platform/linux/dbus_facilities.h"

#include "platform/linux/dbus_desktop_notifications.h"
#include "platform/linux/dbus_screen_awake.h"
#include "platform/linux/mpris_media_controls.h"

#include <QDBusConnection>

namespace kivelo::dbus {

bool sessionBusAvailable()
{
    return QDBusConnection::sessionBus().isConnected();
}

std::unique_ptr<ScreenAwake> makeScreenAwake()
{
    return std::make_unique<DbusScreenAwake>();
}

std::unique_ptr<DesktopNotifications> makeNotifications()
{
    return std::make_unique<DbusDesktopNotifications>(QDBusConnection::sessionBus());
}

MediaControls *makeMediaControls(QObject *parent)
{
    return new MprisMediaControls(QDBusConnection::sessionBus(), parent);
}

} // namespace kivelo::dbus
