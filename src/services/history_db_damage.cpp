// Replacing a database file that SQLite cannot read: the file is set aside,
// a fresh one holds the user's rows that can still be read, and the user is
// told once; a file or folder that cannot be written is an error that names it.
#include "services/history_db_backend.h"

#include "services/db_recovery.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace kivelo {

bool HistoryDb::Backend::canSetAside() const
{
    return !path.isEmpty() && path != QStringLiteral(":memory:") &&
           !path.startsWith(QStringLiteral("file:"));
}

void HistoryDb::Backend::fail(const DbError &error)
{
    std::optional<DbUnwritableError> unwritable;
    if (const auto *known = dynamic_cast<const DbUnwritableError *>(&error)) {
        unwritable = *known;
    } else {
        const int primary = error.code() & 0xff;
        // A file that cannot be made in a folder that exists: the folder
        // does not let us write. (A folder that is missing, or is a file, is
        // another failure of its own.)
        const bool folderRefuses = primary == SQLITE_CANTOPEN && canSetAside() &&
                                   QFileInfo(QFileInfo(path).absolutePath()).isDir();
        if (primary == SQLITE_READONLY || primary == SQLITE_PERM || folderRefuses)
            unwritable.emplace(error.message(), QDir::toNativeSeparators(path), error.code());
    }
    if (!unwritable)
        throw error;
    if (!unwritableReported) {
        unwritableReported = true;
        DbIncident incident;
        incident.kind = DbIncident::Kind::Unwritable;
        incident.path = unwritable->path();
        DbIncidents::instance().post(std::move(incident));
    }
    throw *unwritable;
}

void HistoryDb::Backend::openFile(qint64 now)
{
    try {
        open(path);
    } catch (const DbError &error) {
        if (!error.isDamage() || !canSetAside())
            fail(error);
        qCInfo(lcKiveloDb) << "the database cannot be read, setting it aside:" << error.message();
        try {
            recover(now);
        } catch (const DbError &recoveryError) {
            fail(recoveryError);
        }
    }
    unwritableReported = false;
}

void HistoryDb::Backend::recover(qint64 now)
{
    if (connection) {
        connection->skipCheckpointOnClose();
        connection.reset();
    }
    dropMoviesCache();
    const QString setAsidePath = db_recovery::setAside(path, now);
    // A fresh file, made as on a first start; the catalogue is filled again
    // by the next sync, as on a first start.
    open(path);
    DbIncident incident;
    try {
        incident.kept = db_recovery::salvageUserRows(setAsidePath, *connection);
    } catch (const DbError &error) {
        // Nothing of it was kept (one transaction); the old file still holds it all.
        qCWarning(lcKiveloDb) << "keeping the readable rows failed:" << error.message();
    }
    incident.kind = DbIncident::Kind::Damaged;
    incident.path = QDir::toNativeSeparators(path);
    incident.setAsidePath = setAsidePath;
    DbIncidents::instance().post(std::move(incident));
}

} // namespace kivelo
