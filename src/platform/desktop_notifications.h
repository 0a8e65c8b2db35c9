#pragma once

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <memory>
#include <qcoro/qcorotask.h>
#include <stdexcept>

namespace kivelo {

Q_DECLARE_LOGGING_CATEGORY(lcNotify)

/// A notification the desktop refused: the notification service answered
/// with an error. A missing service is not such a failure (see
/// `DesktopNotifications`).
class DesktopNotificationError : public std::runtime_error
{
public:
    DesktopNotificationError(const QString &errorName, const QString &message);
    QString message() const { return m_message; }
    /// The service's name for the error, e.g. the D-Bus error
    /// "org.freedesktop.DBus.Error.AccessDenied".
    QString errorName() const { return m_errorName; }

private:
    QString m_errorName;
    QString m_message;
};

/// The desktop's notification facility, shared by the new-title notices and
/// the download progress notices.
///
/// Notifications are known by the caller's integer id: showing under an id
/// that is still shown replaces that notification, and removing an id that is
/// not shown does nothing. When the desktop has no notification service,
/// notices are dropped quietly (a debug line in "kivelo.notify") and nothing
/// is thrown: the program works the same without one.
class DesktopNotifications
{
public:
    /// The label of a notification's default action on desktops that show one.
    /// Marked for translation; shown through QCoreApplication::translate with
    /// the context "DesktopNotifications".
    static constexpr const char *kDefaultActionLabel =
        QT_TRANSLATE_NOOP("DesktopNotifications", "Open");

    virtual ~DesktopNotifications();

    /// Prepares the facility with its default options. Never throws; calling
    /// it again does nothing more.
    virtual QCoro::Task<> initialize() = 0;

    /// Shows a notification, replacing the one shown under the same `id`.
    /// Throws `DesktopNotificationError` when the service rejects it.
    virtual QCoro::Task<> show(int id, QString title, QString body) = 0;

    /// Removes the notification shown under `id`, if any. Never throws: a
    /// notice the service cannot close is gone or out of our hands either way.
    virtual QCoro::Task<> remove(int id) = 0;

    /// The process-wide facility, created on first use (this platform's, see
    /// platform_registry.h) and kept until the process ends.
    static std::shared_ptr<DesktopNotifications> shared();

    /// Replaces the process-wide facility (tests inject a fake here) and
    /// returns the previous one; a null pointer brings back the default on the
    /// next `shared()`.
    static std::shared_ptr<DesktopNotifications> setShared(std::shared_ptr<DesktopNotifications>);
};

} // namespace kivelo
