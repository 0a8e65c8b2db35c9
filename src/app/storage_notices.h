#pragma once

#include "services/db_recovery.h"

#include <QCoreApplication>
#include <QString>

namespace kivelo {

/// What the user is told about the local data file: a damaged file that was
/// replaced, or a file that cannot be written.
class StorageNotices
{
    Q_DECLARE_TR_FUNCTIONS(StorageNotices)

public:
    /// Shows the database incidents as notices: first those that happened
    /// before any window could show them, then each one as it happens. Called
    /// when the notice bar is made; later calls do nothing.
    static void listen();

    /// The notice for `incident`.
    static QString text(const DbIncident &incident);
    /// The text that says the data file at `path` cannot be written (the
    /// notice, and the message of a page that could not load).
    static QString unwritableText(const QString &path);
};

} // namespace kivelo
