#pragma once

#include "models/movie.h"

#include <QList>
#include <QString>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// Announces titles that a catalogue sync found new, one desktop notification
/// per title, through the process-wide desktop notification facility.
class NewReleaseNotifier
{
public:
    /// The process-wide notifier, created on first use and never torn down.
    static NewReleaseNotifier &instance();

    /// Initialises the desktop notification facility. Safe to call again.
    QCoro::Task<> init();

    /// Shows "Just Added" under each title's name, in list order, each notice
    /// shown before the next is sent. A notice that fails ends the run with
    /// its error; the remaining titles are not announced.
    QCoro::Task<> notifyMovies(QList<Movie> movies);

    /// The notification id of a title key: the same key gives the same id in
    /// every run, a non-negative number below 2^31.
    static int notificationId(const QString &keyId);

private:
    NewReleaseNotifier() = default;
};

} // namespace kivelo
