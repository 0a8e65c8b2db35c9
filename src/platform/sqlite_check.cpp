/*
 * Opens an in-memory SQLite database and closes it at once; returns empty on success, otherwise
 * SQLite's error text.
 */
#include "platform/sqlite_check.h"

#include <sqlite3.h>

namespace kivelo {

QString checkSqliteLoads()
{
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    QString error;
    // With a handle the connection's own message is used, and without one the text for the return
    // code.
    if (rc != SQLITE_OK)
        error = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    if (db)
        sqlite3_close(db);
    return error;
}

} // namespace kivelo
