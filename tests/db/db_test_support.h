#pragma once

// Helpers for the database tests: a temporary folder, a plain SQLite
// connection for building old files and looking inside, and catalogue titles.
// Tasks are awaited with waitTask (support/wait_task.h).

#include "models/movie.h"
#include "support/wait_task.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

namespace kivelo::test {

/// A direct SQLite connection, independent of HistoryDb.
class RawDb
{
public:
    explicit RawDb(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            ADD_FAILURE() << "cannot open " << path.toStdString();
        sqlite3_busy_timeout(m_db, 5000);
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    void exec(const std::string &sql)
    {
        char *error = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << "SQL failed: " << sql << ": " << (error ? error : "?");
            sqlite3_free(error);
        }
    }

    /// Every row of `sql`, columns joined with "|", NULL as "<null>".
    QStringList rows(const std::string &sql)
    {
        QStringList result;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "SQL failed: " << sql << ": " << sqlite3_errmsg(m_db);
            return result;
        }
        while (sqlite3_step(statement) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const auto *text =
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, i));
                columns << (text ? QString::fromUtf8(text) : QStringLiteral("<null>"));
            }
            result << columns.join(u'|');
        }
        sqlite3_finalize(statement);
        return result;
    }

    QString text(const std::string &sql)
    {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    qint64 integer(const std::string &sql) { return text(sql).toLongLong(); }

    QStringList tables()
    {
        return rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                    "'sqlite_%' ORDER BY name");
    }

    /// A table's columns as "name type notnull default pk".
    QStringList columns(const std::string &table)
    {
        QStringList result;
        for (const QString &row : rows("PRAGMA table_info(" + table + ")")) {
            QStringList parts = row.split(u'|');
            parts.removeFirst(); // cid
            result << parts.join(u' ');
        }
        return result;
    }

    /// The schema and every row of every table, to compare a file before and after.
    QStringList dump()
    {
        QStringList result = rows("SELECT type, name, sql FROM sqlite_master ORDER BY name");
        for (const QString &table : tables())
            result << table << rows("SELECT * FROM \"" + table.toStdString() + "\"");
        result << rows("PRAGMA user_version");
        return result;
    }

    sqlite3 *handle() const { return m_db; }

private:
    sqlite3 *m_db = nullptr;
};

/// A title with the given key and name; other fields left at their defaults.
inline Movie movie(const QString &key, const QString &name = {})
{
    Movie m;
    m.keyId = key;
    m.name = name.isEmpty() ? key : name;
    return m;
}

/// A test fixture with a temporary folder for database files.
class TempDirTest : public ::testing::Test
{
protected:
    QString file(const QString &name = QStringLiteral("kivelo.db")) const
    {
        return QDir(m_dir.path()).filePath(name);
    }

    QTemporaryDir m_dir;
};

} // namespace kivelo::test
