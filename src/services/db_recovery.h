#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <mutex>

namespace kivelo {

class DbConnection;

/// How many of the user's own rows were carried over from a damaged file.
struct DbKeptRows
{
    int favorites = 0;
    int history = 0;
    int tvProgress = 0;
    int searches = 0;
    int issueReports = 0;

    int total() const { return favorites + history + tvProgress + searches + issueReports; }
};

/// Something about the database file that the user must hear of, once.
struct DbIncident
{
    enum class Kind {
        /// The file could not be read as a database; it was set aside and a
        /// fresh one made in its place with what could still be read.
        Damaged,
        /// The file or its folder cannot be written, so nothing can be kept.
        Unwritable,
    };

    Kind kind = Kind::Damaged;
    /// The database file, in the platform's notation.
    QString path;
    /// Damaged: where the old file now is (its -wal and -shm beside it, with
    /// the same name and their usual endings).
    QString setAsidePath;
    /// Damaged: what the fresh file holds of the old one.
    DbKeptRows kept;
};

/// The process-wide mailbox of database incidents. The database thread posts
/// them; the window takes them once it can show notices, and hears of later
/// ones through `posted`. Nothing is lost when no window exists yet: the
/// incidents wait here until taken.
class DbIncidents : public QObject
{
    Q_OBJECT

public:
    static DbIncidents &instance();

    /// Adds `incident`, then emits `posted`. Any thread.
    void post(DbIncident incident);
    /// Every incident not taken yet, oldest first; the mailbox is then empty.
    QList<DbIncident> take();

signals:
    /// After each post, from the posting thread (receivers on another thread
    /// hear of it through their event loop).
    void posted();

private:
    DbIncidents() = default;

    std::mutex m_mutex;
    QList<DbIncident> m_pending;
};

namespace db_recovery {

/// The name a damaged `path` is moved to: "<path>.damaged-<yyyyMMdd-HHmmss>"
/// of the local time `nowMs`; with "-2", "-3"... added when that name, or its
/// -wal or -shm, is already taken, so no earlier set-aside file is replaced.
QString setAsideName(const QString &path, qint64 nowMs);

/// Moves the closed database `path` with its -wal and -shm (those that exist)
/// to setAsideName(path, nowMs), keeping their endings after the new name, so
/// the three stay one readable set. All or nothing: when one move fails, those
/// already made are undone and DbUnwritableError is thrown. Returns the new
/// path of the database file.
QString setAside(const QString &path, qint64 nowMs);

/// Copies into `target` (a fresh database at the current schema) whatever rows
/// of the user's own tables SQLite can still read from the damaged file at
/// `damagedPath`, which is only read: table by table, and row by row past the
/// places where a table cannot be read whole. One transaction on `target`.
/// Never throws for what cannot be read; throws DbError when `target` cannot
/// be written.
DbKeptRows salvageUserRows(const QString &damagedPath, DbConnection &target);

} // namespace db_recovery

} // namespace kivelo
