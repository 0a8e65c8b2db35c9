#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// One desktop notification per running download: the task's title and a
/// line "<speed>/s | <amount> left", through the process-wide desktop
/// notification facility. Errors of the facility reach the caller.
class DownloadNotifier
{
public:
    /// The process-wide notifier, created on first use and never torn down.
    static DownloadNotifier &instance();

    /// Initialises the desktop notification facility. Safe to call again.
    QCoro::Task<> init();

    /// Shows or replaces the task's notice. The speed part is left out when
    /// the speed is 0, the remaining part when the size is unknown (below 1);
    /// with neither the body is empty.
    QCoro::Task<> showProgress(qint64 downloaded, QString id, QString title, qint64 total,
                               double speed);

    /// Removes the task's notice, if shown.
    QCoro::Task<> cancel(QString id);

    /// The body line of a notice (see showProgress).
    static QString progressBody(qint64 downloaded, qint64 total, double speed);

    /// The notice number of a task id, 1001..101000; the same id always gives
    /// the same number, two ids may share one.
    static int _hashId(const QString &id);

    /// "1023 B", "1.5 KB", "11.7 MB", "5.0 GB": powers of 1024, one decimal
    /// rounded from KB on, nothing beyond GB.
    static QString _formatBytes(double bytes);

private:
    DownloadNotifier() = default;
};

} // namespace kivelo
