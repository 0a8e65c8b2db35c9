#pragma once

#include "models/db_row.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringEncoder>
#include <QVariant>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kivelo {

Q_DECLARE_LOGGING_CATEGORY(lcKiveloDb)

class DbQuery;

/// One SQLite connection, used only on the database worker's thread. Values
/// always travel as bound parameters; the SQL texts are fixed strings of the
/// program. Prepared statements are kept and reused for the connection's life.
/// Every failure throws DbError with the statement's SQL and SQLite's message.
class DbConnection
{
public:
    /// Opens the database file at `path` (UTF-8 to SQLite), creating it when
    /// missing; ":memory:" gives a private in-memory database.
    static std::unique_ptr<DbConnection> open(const QString &path);
    /// Opens an existing file only to read it; never creates or changes it.
    static std::unique_ptr<DbConnection> openReadOnly(const QString &path);

    ~DbConnection();
    DbConnection(const DbConnection &) = delete;
    DbConnection &operator=(const DbConnection &) = delete;

    /// Runs one statement that takes no values and returns no rows needed.
    void exec(const char *sql);

    /// A reusable prepared statement for `sql`, reset when the query ends.
    DbQuery query(const char *sql);

    /// The first column of the first row of a statement without values
    /// (PRAGMA reads); 0 when there is no row.
    qint64 integerOf(const char *sql);
    QString textOf(const char *sql);

    /// True while a transaction is open (SQLite may end one on its own after
    /// some errors, so rollback asks first).
    bool inTransaction() const;

    /// Throws DbError for the result code `rc` of running `sql`.
    [[noreturn]] void fail(int rc, const QString &sql) const;

    /// True when SQLite could open the file only for reading (its
    /// permissions forbid writing).
    bool isReadOnly() const;

    /// Closing will leave the write-ahead log as it is instead of copying it
    /// into the file: a damaged file is set aside exactly as it was found.
    void skipCheckpointOnClose();

    sqlite3 *handle() const { return m_db; }

private:
    explicit DbConnection(sqlite3 *db) : m_db(db) {}
    friend class DbQuery;

    struct CachedStatement
    {
        sqlite3_stmt *statement = nullptr;
        bool inUse = false;
    };

    sqlite3 *m_db;
    std::unordered_map<std::string, CachedStatement> m_cache;
};

/// Binds a row of values, encoding its texts to UTF-8 into one reused buffer
/// so SQLite neither copies nor converts them (the costly part of storing a
/// large catalogue). The buffer stays valid until the next `bindRow` or
/// `bindRecord`. A lone surrogate in a text is stored as U+FFFD.
class DbRowBinder
{
public:
    DbRowBinder();

    void bindRow(DbQuery &query, const QVariantList &values, int firstIndex = 1);

    /// Binds the values `record.visitDbValues(visit)` gives, from `firstIndex`
    /// on, straight from the record's fields: texts (QString) as UTF-8,
    /// floating numbers as doubles, other numbers as integers.
    template <typename Record>
    void bindRecord(DbQuery &query, const Record &record, int firstIndex = 1);

private:
    /// Room for `units` UTF-16 code units as UTF-8 (each text counted one
    /// longer, for what the encoder may keep back); the start of the buffer.
    char *reserveUtf8(qsizetype units);
    /// Encodes `text` at `out`, binds it at `index`; the end of what was written.
    char *bindUtf8(DbQuery &query, int index, const QString &text, char *out);

    QStringEncoder m_encoder;
    std::vector<char> m_buffer;
};

/// One use of a prepared statement: bind values (1-based), then step through
/// rows. Leaving scope resets the statement and clears its values, so the next
/// use starts clean and no read transaction is held open.
class DbQuery
{
public:
    ~DbQuery();
    DbQuery(DbQuery &&other) noexcept;
    DbQuery &operator=(DbQuery &&) = delete;
    DbQuery(const DbQuery &) = delete;

    DbQuery &bindText(int index, const QString &value);
    /// Binds UTF-8 text without copying it: `data` must stay unchanged until
    /// the statement is reset or the value rebound.
    DbQuery &bindStaticUtf8(int index, const char *data, qsizetype size);
    DbQuery &bindInteger(int index, qint64 value);
    DbQuery &bindDouble(int index, double value);
    DbQuery &bindNull(int index);
    /// Binds by the value's type: integers and booleans as integers, floating
    /// numbers as doubles, byte arrays as blobs, null/invalid as NULL, anything
    /// else as its text.
    DbQuery &bindValue(int index, const QVariant &value);

    /// Steps to the next row; false when there are no more.
    bool next();
    /// Steps the statement to its end (for statements that write).
    void run();
    /// Makes the statement reusable with new values without leaving the query.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    /// The column names as one shared list for DbRow.
    DbRow::Columns columns() const;

    bool isNull(int column) const;
    /// The column's value: INTEGER as qint64, REAL as double, TEXT as QString,
    /// BLOB as QByteArray, NULL as a null (but valid) QVariant.
    QVariant value(int column) const;
    /// TEXT as is; other types as SQLite's text of them; NULL as "".
    QString text(int column) const;
    /// The column's integer value; NULL gives 0.
    qint64 integer(int column) const;
    /// The current row as a DbRow sharing `columns`.
    DbRow row(const DbRow::Columns &columns) const;

    const char *sql() const;

private:
    friend class DbConnection;
    DbQuery(const DbConnection *connection, sqlite3_stmt *statement, bool *inUse);

    const DbConnection *m_connection;
    sqlite3_stmt *m_statement;
    bool *m_inUse; // null when the statement is private to this query
};

template <typename Record>
void DbRowBinder::bindRecord(DbQuery &query, const Record &record, int firstIndex)
{
    qsizetype units = 0;
    record.visitDbValues([&units](const auto &value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QString>)
            units += value.size() + 1;
    });
    char *out = reserveUtf8(units);
    int index = firstIndex;
    record.visitDbValues([&](const auto &value) {
        using Value = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Value, QString>)
            out = bindUtf8(query, index, value, out);
        else if constexpr (std::is_floating_point_v<Value>)
            query.bindDouble(index, double(value));
        else
            query.bindInteger(index, qint64(value));
        ++index;
    });
}

/// A write transaction that rolls back unless committed.
class DbTransaction
{
public:
    enum class Kind {
        /// Takes the write lock at once, so reads inside see what the writes replace.
        Immediate,
        /// Also keeps other connections from reading (schema changes).
        Exclusive,
    };

    DbTransaction(DbConnection &connection, Kind kind);
    ~DbTransaction();
    DbTransaction(const DbTransaction &) = delete;
    DbTransaction &operator=(const DbTransaction &) = delete;

    void commit();

private:
    DbConnection &m_connection;
    bool m_done = false;
};

} // namespace kivelo
