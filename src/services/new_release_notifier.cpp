#include "services/new_release_notifier.h"

#include "platform/desktop_notifications.h"

#include <QByteArray>
#include <QCoreApplication>

namespace kivelo {

NewReleaseNotifier &NewReleaseNotifier::instance()
{
    static auto *notifier = new NewReleaseNotifier();
    return *notifier;
}

QCoro::Task<> NewReleaseNotifier::init()
{
    const auto notifications = DesktopNotifications::shared();
    co_await notifications->initialize();
}

QCoro::Task<> NewReleaseNotifier::notifyMovies(QList<Movie> movies)
{
    const auto notifications = DesktopNotifications::shared();
    for (const Movie &movie : movies)
        co_await notifications->show(
            notificationId(movie.keyId), movie.name,
            QCoreApplication::translate("NewReleaseNotifier", "Just Added"));
}

int NewReleaseNotifier::notificationId(const QString &keyId)
{
    // FNV-1a (32 bits) over the key's UTF-8 bytes: unlike qHash it is not
    // seeded per process, so a title keeps its id across runs.
    quint32 hash = 2166136261u;
    const QByteArray bytes = keyId.toUtf8();
    for (const char byte : bytes) {
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    return static_cast<int>(hash & 0x7fffffffu);
}

} // namespace kivelo
