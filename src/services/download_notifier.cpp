/*
 * Sends each download's desktop notice through the shared notification facility, keyed by a number
 * hashed from the task id, so repeated calls for one task replace or remove the same notice; the
 * body joins a speed part and a remaining part, both sized in powers of 1024.
 */
#include "services/download_notifier.h"

#include "platform/desktop_notifications.h"

#include <QByteArray>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kivelo {

DownloadNotifier &DownloadNotifier::instance()
{
    static auto *notifier = new DownloadNotifier();
    return *notifier;
}

QCoro::Task<> DownloadNotifier::init()
{
    const auto notifications = DesktopNotifications::shared();
    co_await notifications->initialize();
}

QCoro::Task<> DownloadNotifier::showProgress(qint64 downloaded, QString id, QString title,
                                             qint64 total, double speed)
{
    const auto notifications = DesktopNotifications::shared();
    co_await notifications->show(_hashId(id), title, progressBody(downloaded, total, speed));
}

QCoro::Task<> DownloadNotifier::cancel(QString id)
{
    const auto notifications = DesktopNotifications::shared();
    co_await notifications->remove(_hashId(id));
}

QString DownloadNotifier::progressBody(qint64 downloaded, qint64 total, double speed)
{
    QStringList parts;
    if (speed > 0)
        parts.append(_formatBytes(speed) + QStringLiteral("/s"));
    if (total >= 1)
        parts.append(_formatBytes(double(std::max<qint64>(total - downloaded, 0))) +
                     QStringLiteral(" left"));
    return parts.join(QStringLiteral(" | "));
}

int DownloadNotifier::_hashId(const QString &id)
{
    // FNV-1a over the UTF-8 bytes, kept unsigned: no absolute value of the
    // most negative number to go wrong, and the same number in every run.
    quint32 hash = 2166136261u;
    const QByteArray bytes = id.toUtf8();
    for (const char byte : bytes) {
        // Cast through quint8 so bytes above 0x7f are not sign-extended before the XOR.
        hash ^= static_cast<quint8>(byte);
        hash *= 16777619u;
    }
    // The remainder lies in 0..99999, so adding 1001 keeps every number within 1001..101000.
    return int(hash % 100000u) + 1001;
}

QString DownloadNotifier::_formatBytes(double bytes)
{
    constexpr double k = 1024.0;
    if (bytes < k)
        return QString::number(std::round(bytes), 'f', 0) + QStringLiteral(" B");
    if (bytes / k < k)
        return QString::number(bytes / k, 'f', 1) + QStringLiteral(" KB");
    if (bytes / (k * k) < k)
        return QString::number(bytes / (k * k), 'f', 1) + QStringLiteral(" MB");
    // Anything larger still reads in GB, so 5 TB reads "5120.0 GB".
    return QString::number(bytes / (k * k * k), 'f', 1) + QStringLiteral(" GB");
}

} // namespace kivelo
