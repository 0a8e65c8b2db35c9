#include "services/db_recovery.h"

#include "services/db_connection.h"
#include "services/db_error.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <array>
#include <limits>
#include <optional>
#include <sqlite3.h>
#include <string>

namespace kivelo {

// --- DbIncidents ------------------------------------------------------------------

DbIncidents &DbIncidents::instance()
{
    // Never torn down: the database thread may post until the process ends.
    static DbIncidents *const incidents = [] {
        auto *made = new DbIncidents;
        // Made wherever first used (perhaps the database thread); it belongs
        // with the application object, whose thread outlives every other.
        if (QCoreApplication *app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *incidents;
}

void DbIncidents::post(DbIncident incident)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending.append(std::move(incident));
    }
    emit posted();
}

QList<DbIncident> DbIncidents::take()
{
    std::lock_guard lock(m_mutex);
    return std::exchange(m_pending, {});
}

namespace db_recovery {

namespace {

/// The endings of the files SQLite keeps beside a database in WAL mode.
constexpr std::array<const char *, 3> companionEndings = {"", "-wal", "-shm"};

/// A table of the user's own that a damaged file's rows are carried from, with
/// its columns at the current schema.
struct UserTable
{
    const char *name;
    QStringList columns;
    int DbKeptRows::*kept;
};

const QList<UserTable> &userTables()
{
    static const QList<UserTable> tables = {
        {"favorites",
         {"movie_key", "title", "poster", "year", "duration", "genres", "movie_type", "added_at"},
         &DbKeptRows::favorites},
        {"history",
         {"movie_key", "title", "poster", "year", "duration", "genres", "played_at",
          "last_position"},
         &DbKeptRows::history},
        {"tv_progress",
         {"show_key", "season_number", "episode_number", "position_ms", "updated_at"},
         &DbKeptRows::tvProgress},
        {"search_history", {"id", "query", "searched_at"}, &DbKeptRows::searches},
        {"report_issues", {"id", "movie_key", "issue", "created_at"}, &DbKeptRows::issueReports},
    };
    return tables;
}

/// Row ids tried one by one past a place that cannot be read: enough for any
/// table of one user's activity, and a bound when the damage makes the
/// highest row id read as some huge number.
constexpr qint64 rowByRowLimit = 200'000;

/// Copies one table's readable rows; returns how many the target took.
class TableCopy
{
public:
    TableCopy(DbConnection &source, DbConnection &target, const UserTable &table)
        : m_source(source), m_target(target), m_table(table)
    {
    }

    int run()
    {
        if (!prepareColumns())
            return 0;
        qint64 last = 0;
        bool any = false;
        if (copyInOneRead(last, any))
            return m_kept;
        copyRowByRow(any ? last + 1 : 1);
        return m_kept;
    }

private:
    /// The table's columns that the damaged file has (an older version may
    /// lack some, which then take their defaults); false when the table
    /// cannot be read at all.
    bool prepareColumns()
    {
        QStringList present;
        try {
            const std::string probe = std::string("SELECT * FROM ") + m_table.name + " LIMIT 0";
            DbQuery q = m_source.query(probe.c_str());
            for (int i = 0, n = q.columnCount(); i < n; ++i)
                present << q.columnName(i);
        } catch (const DbError &error) {
            qCDebug(lcKiveloDb) << "cannot read" << m_table.name << error.message();
            return false;
        }
        QByteArray names;
        QByteArray params;
        // The names are the program's own constants, never text from the file.
        for (const QString &column : m_table.columns) {
            if (!present.contains(column))
                continue;
            m_columns << column;
            if (!names.isEmpty()) {
                names += ", ";
                params += ", ";
            }
            names += column.toLatin1();
            params += '?' + QByteArray::number(m_columns.size());
        }
        if (m_columns.isEmpty())
            return false;
        const QByteArray from = " FROM " + QByteArray(m_table.name);
        m_streamSql = "SELECT rowid, " + names + from + " WHERE rowid >= ?1 ORDER BY rowid";
        m_pointSql = "SELECT rowid, " + names + from + " WHERE rowid = ?1";
        m_maxSql = "SELECT max(rowid)" + from;
        // OR IGNORE: a row breaking a constraint (a NOT NULL column the old
        // file lacked or read as null) is left out, not the whole table.
        m_insertSql = "INSERT OR IGNORE INTO " + QByteArray(m_table.name) + " (" + names +
                      ") VALUES (" + params + ")";
        return true;
    }

    /// Reads the whole table in row id order; false when a place in it
    /// cannot be read, with `last` the highest row id read before it.
    bool copyInOneRead(qint64 &last, bool &any)
    {
        std::optional<DbQuery> q;
        try {
            q.emplace(m_source.query(m_streamSql.constData()));
            q->bindInteger(1, std::numeric_limits<qint64>::min());
        } catch (const DbError &) {
            return false;
        }
        for (;;) {
            std::optional<QVariantList> row;
            try {
                if (!q->next())
                    return true;
                row = values(*q);
                last = q->integer(0);
                any = true;
            } catch (const DbError &error) {
                qCDebug(lcKiveloDb) << "reading" << m_table.name << "stopped:" << error.message();
                return false;
            }
            insert(*row);
        }
    }

    /// Looks up each row id from `from` on by itself, so that only the rows
    /// on pages that cannot be read are left behind.
    void copyRowByRow(qint64 from)
    {
        qint64 end = from + rowByRowLimit - 1;
        try {
            DbQuery q = m_source.query(m_maxSql.constData());
            if (q.next())
                end = std::min(end, q.integer(0));
        } catch (const DbError &) {
            // The highest row id is on a page that cannot be read: try up to the limit.
        }
        for (qint64 id = from; id <= end; ++id) {
            std::optional<QVariantList> row;
            try {
                DbQuery q = m_source.query(m_pointSql.constData());
                q.bindInteger(1, id);
                if (q.next())
                    row = values(q);
            } catch (const DbError &) {
                continue;
            }
            if (row)
                insert(*row);
        }
    }

    QVariantList values(const DbQuery &q) const
    {
        QVariantList row;
        row.reserve(m_columns.size());
        for (int i = 1; i <= int(m_columns.size()); ++i)
            row << q.value(i);
        return row;
    }

    void insert(const QVariantList &row)
    {
        DbQuery q = m_target.query(m_insertSql.constData());
        for (int i = 0; i < int(row.size()); ++i)
            q.bindValue(i + 1, row.at(i));
        q.run();
        m_kept += sqlite3_changes(m_target.handle());
    }

    DbConnection &m_source;
    DbConnection &m_target;
    const UserTable &m_table;
    QStringList m_columns;
    QByteArray m_streamSql;
    QByteArray m_pointSql;
    QByteArray m_maxSql;
    QByteArray m_insertSql;
    int m_kept = 0;
};

/// The time the recent searches were last cleared, so that searches hidden
/// before stay hidden.
void copySearchClearing(DbConnection &source, DbConnection &target)
{
    static constexpr const char *key = "search_recent_cleared_at";
    QVariant value;
    try {
        DbQuery q = source.query("SELECT value FROM metadata WHERE key = ?1");
        q.bindText(1, QString::fromLatin1(key));
        if (!q.next())
            return;
        value = q.value(0);
    } catch (const DbError &) {
        return;
    }
    DbQuery q = target.query("INSERT OR IGNORE INTO metadata (key, value) VALUES (?1, ?2)");
    q.bindText(1, QString::fromLatin1(key)).bindValue(2, value);
    q.run();
}

} // namespace

QString setAsideName(const QString &path, qint64 nowMs)
{
    const QString stamp =
        QDateTime::fromMSecsSinceEpoch(nowMs).toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = path + QStringLiteral(".damaged-") + stamp;
    for (int n = 1;; ++n) {
        const QString name = n == 1 ? base : base + u'-' + QString::number(n);
        bool taken = false;
        for (const char *ending : companionEndings)
            taken = taken || QFileInfo::exists(name + QLatin1String(ending));
        if (!taken)
            return name;
    }
}

QString setAside(const QString &path, qint64 nowMs)
{
    const QString name = setAsideName(path, nowMs);
    QList<std::pair<QString, QString>> moved;
    for (const char *ending : companionEndings) {
        const QString from = path + QLatin1String(ending);
        const QString to = name + QLatin1String(ending);
        if (!QFileInfo::exists(from))
            continue;
        // QFile::rename never replaces an existing file.
        QFile file(from);
        if (file.rename(to)) {
            moved.append({from, to});
            continue;
        }
        const QString reason = file.errorString();
        // All three or none: a log left behind would be read into the fresh
        // file that takes the old one's place.
        for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
            if (!QFile::rename(it->second, it->first))
                qCWarning(lcKiveloDb) << "could not move back" << it->second;
        }
        throw DbUnwritableError(QStringLiteral("The damaged database \"%1\" could not be moved "
                                               "aside: %2")
                                    .arg(QDir::toNativeSeparators(from), reason),
                                path, 0);
    }
    return QDir::toNativeSeparators(name);
}

DbKeptRows salvageUserRows(const QString &damagedPath, DbConnection &target)
{
    DbKeptRows kept;
    // Reading a file in WAL mode makes SQLite create its -shm (and sometimes
    // an empty -wal); those made here are ours to remove afterwards.
    QStringList madeHere;
    for (const char *ending : {"-wal", "-shm"}) {
        const QString companion = damagedPath + QLatin1String(ending);
        if (!QFileInfo::exists(companion))
            madeHere << companion;
    }

    {
        std::unique_ptr<DbConnection> source;
        try {
            source = DbConnection::openReadOnly(damagedPath);
        } catch (const DbError &error) {
            qCDebug(lcKiveloDb) << "the damaged file cannot be opened:" << error.message();
        }
        // Read past what SQLite would otherwise refuse whole (a file shorter
        // than its header says, schema entries that do not parse), and check
        // each cell's size as it is read, so a damaged page fails instead of
        // giving rows made of its garbage. Each is a wish, not a condition.
        for (const char *setting : {"PRAGMA writable_schema = ON", "PRAGMA trusted_schema = OFF",
                                    "PRAGMA cell_size_check = ON", "PRAGMA query_only = ON"}) {
            try {
                if (source)
                    source->exec(setting);
            } catch (const DbError &error) {
                qCDebug(lcKiveloDb) << setting << "failed:" << error.message();
            }
        }

        if (source) {
            DbTransaction transaction(target, DbTransaction::Kind::Immediate);
            for (const UserTable &table : userTables())
                kept.*table.kept = TableCopy(*source, target, table).run();
            if (kept.searches > 0)
                copySearchClearing(*source, target);
            transaction.commit();
        }
    }

    for (const QString &companion : std::as_const(madeHere)) {
        if (QFileInfo::exists(companion) && !QFile::remove(companion))
            qCDebug(lcKiveloDb) << "could not remove" << companion;
    }
    return kept;
}

} // namespace db_recovery

} // namespace kivelo
