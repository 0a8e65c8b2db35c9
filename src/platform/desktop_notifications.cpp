/*
 * Holds the process-wide DesktopNotifications behind a mutex. shared() creates this platform's
 * implementation on first use, and setShared() swaps in another and hands back the old one.
 */
#include "platform/desktop_notifications.h"

#include "platform/platform_registry.h"

#include <QMutex>

namespace kivelo {

Q_LOGGING_CATEGORY(lcNotify, "kivelo.notify", QtWarningMsg)

namespace {

QMutex sharedMutex;

std::shared_ptr<DesktopNotifications> &sharedSlot()
{
    // Never destroyed: the facility outlives everything that may still call it.
    static auto *slot = new std::shared_ptr<DesktopNotifications>();
    return *slot;
}

} // namespace

// what() joins the two parts as "name: message".
DesktopNotificationError::DesktopNotificationError(const QString &errorName, const QString &message)
    : std::runtime_error(QStringLiteral("%1: %2").arg(errorName, message).toStdString()),
      m_errorName(errorName), m_message(message)
{
}

DesktopNotifications::~DesktopNotifications() = default;

std::shared_ptr<DesktopNotifications> DesktopNotifications::shared()
{
    // The lock keeps two threads that call shared() at the same moment from both creating a
    // facility.
    QMutexLocker lock(&sharedMutex);
    auto &slot = sharedSlot();
    // After setShared(nullptr) the slot is empty again, so the next call builds a fresh default.
    if (!slot)
        slot = makeDesktopNotifications();
    return slot;
}

std::shared_ptr<DesktopNotifications>
DesktopNotifications::setShared(std::shared_ptr<DesktopNotifications> notifications)
{
    QMutexLocker lock(&sharedMutex);
    // Callers still holding the old pointer keep it alive through their own shared_ptr.
    return std::exchange(sharedSlot(), std::move(notifications));
}

} // namespace kivelo
