#pragma once

#include <QString>
#include <stdexcept>
#include <utility>

namespace kivelo {

/// A failure of the local database: opening the file, a schema step or a
/// statement. The message names what failed; for a statement it carries the
/// statement's SQL and SQLite's own message.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &sql = {}, int code = 0)
        : std::runtime_error(compose(message, sql).toStdString()), m_message(compose(message, sql)),
          m_sql(sql), m_code(code)
    {
    }

    /// The whole message, with the SQL when a statement failed.
    QString message() const { return m_message; }
    /// The failing statement's SQL; empty when no statement was involved.
    QString sql() const { return m_sql; }
    /// SQLite's extended result code, or 0 when the failure did not come from SQLite.
    int code() const { return m_code; }

    /// The file's content is not a database SQLite can read: not a database
    /// at all, a page failing its checks, a malformed schema.
    bool isDamage() const;

private:
    static QString compose(const QString &message, const QString &sql)
    {
        return sql.isEmpty() ? message : message + QStringLiteral(" [SQL: ") + sql + u']';
    }

    QString m_message;
    QString m_sql;
    int m_code;
};

/// The database file, or the folder it lives in, cannot be written: the
/// program cannot keep anything until the user changes that. Carries the
/// file's path so the user can be told which one.
class DbUnwritableError : public DbError
{
public:
    DbUnwritableError(const QString &message, QString path, int code)
        : DbError(message, {}, code), m_path(std::move(path))
    {
    }

    /// The database file, in the platform's notation.
    QString path() const { return m_path; }

private:
    QString m_path;
};

} // namespace kivelo
