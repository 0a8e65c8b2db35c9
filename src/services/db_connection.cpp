/*
 * Wraps one SQLite connection, its statement cache, and the query, binder and transaction objects
 * built on it. DbConnection prepares each SQL text once and lends the statement to a DbQuery,
 * which binds values, steps rows and, when destroyed, resets the statement and returns it to the
 * cache. Every SQLite failure goes through fail(), which throws DbError with the message, the SQL
 * and the extended result code. DbRowBinder encodes a row's texts into one reused UTF-8 buffer and
 * binds them without copying, so that buffer must stay untouched until the query is done.
 * DbTransaction begins in its constructor and rolls back in its destructor unless commit()
 * succeeded.
 */
#include "services/db_connection.h"

#include "services/db_error.h"

#include <QStringEncoder>
#include <sqlite3.h>

namespace kivelo {

Q_LOGGING_CATEGORY(lcKiveloDb, "kivelo.db", QtWarningMsg)

namespace {

QString sqliteMessage(sqlite3 *db, int rc)
{
    // The connection's message is the specific one ("no such table: x"); the
    // generic text of the code is the fallback when there is no connection.
    const char *text = db ? sqlite3_errmsg(db) : nullptr;
    return QString::fromUtf8(text ? text : sqlite3_errstr(rc));
}

} // namespace

bool DbError::isDamage() const
{
    // The primary code of an extended one (SQLITE_CORRUPT_INDEX and the like).
    const int primary = m_code & 0xff;
    // Extended codes keep the primary code in the low byte, so masking lets every corruption
    // variant match the primary constants.
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// --- DbConnection -----------------------------------------------------------

namespace {

// NOMUTEX drops SQLite's per-connection locking, which holds only while each connection is used
// from a single thread.
sqlite3 *openHandle(const QString &path, int flags)
{
    sqlite3 *db = nullptr;
    flags |= SQLITE_OPEN_NOMUTEX;
#ifdef SQLITE_OPEN_EXRESCODE
    flags |= SQLITE_OPEN_EXRESCODE;
#endif
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    // A failed open can still leave a handle in db, so its message is read first and the handle is
    // then closed.
    if (rc != SQLITE_OK) {
        const QString message = sqliteMessage(db, rc);
        sqlite3_close_v2(db);
        throw DbError(
            QStringLiteral("Could not open the database file \"%1\": %2").arg(path, message), {},
            rc);
    }
    // Turns on extended codes for every later call on this handle, so DbError::code() and
    // isDamage() see the detailed values.
    sqlite3_extended_result_codes(db, 1);
    return db;
}

} // namespace

std::unique_ptr<DbConnection> DbConnection::open(const QString &path)
{
    return std::unique_ptr<DbConnection>(
        new DbConnection(openHandle(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)));
}

std::unique_ptr<DbConnection> DbConnection::openReadOnly(const QString &path)
{
    return std::unique_ptr<DbConnection>(new DbConnection(openHandle(path, SQLITE_OPEN_READONLY)));
}

bool DbConnection::isReadOnly() const
{
    return sqlite3_db_readonly(m_db, "main") == 1;
}

void DbConnection::skipCheckpointOnClose()
{
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
}

// Cached statements are finalized before the close; a statement owned by a still-living DbQuery is
// not in the cache and is not finalized here.
DbConnection::~DbConnection()
{
    for (auto &[sql, cached] : m_cache)
        sqlite3_finalize(cached.statement);
    m_cache.clear();
    // A failed close would leave a handle open; sqlite3_close_v2 defers it
    // until every statement is finalized, which has just happened.
    const int rc = sqlite3_close_v2(m_db);
    if (rc != SQLITE_OK)
        qCWarning(lcKiveloDb) << "closing the database failed:" << sqlite3_errstr(rc);
}

void DbConnection::fail(int rc, const QString &sql) const
{
    throw DbError(QStringLiteral("Database statement failed: %1 (SQLite code %2)")
                      .arg(sqliteMessage(m_db, rc))
                      .arg(rc),
                  sql, rc);
}

// Prepared outside the cache, and finalized by the DbQuery destructor even when run() throws.
// sqlite3_prepare_v2 compiles only the first statement of sql and ignores the tail.
void DbConnection::exec(const char *sql)
{
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK)
        fail(rc, QString::fromUtf8(sql));
    DbQuery query(this, statement, nullptr);
    query.run();
}

// The cache key is a copy of the SQL text. The pointer to inUse stays valid when later inserts
// rehash the map, because unordered_map never moves its elements.
DbQuery DbConnection::query(const char *sql)
{
    auto it = m_cache.find(sql);
    if (it == m_cache.end()) {
        sqlite3_stmt *statement = nullptr;
        const int rc =
            sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, QString::fromUtf8(sql));
        it = m_cache.emplace(sql, CachedStatement{statement, false}).first;
    }
    // Without this branch, a nested query on the same SQL would reset the statement the outer
    // query is still stepping.
    if (it->second.inUse) {
        // The same SQL is already stepping (a nested use): give this use its own statement.
        sqlite3_stmt *statement = nullptr;
        const int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, QString::fromUtf8(sql));
        return DbQuery(this, statement, nullptr);
    }
    it->second.inUse = true;
    return DbQuery(this, it->second.statement, &it->second.inUse);
}

// A NULL first column also gives 0, because integer() reads NULL as 0.
qint64 DbConnection::integerOf(const char *sql)
{
    DbQuery q = query(sql);
    return q.next() ? q.integer(0) : 0;
}

QString DbConnection::textOf(const char *sql)
{
    DbQuery q = query(sql);
    return q.next() ? q.text(0) : QString();
}

bool DbConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

// --- DbQuery ----------------------------------------------------------------

DbQuery::DbQuery(const DbConnection *connection, sqlite3_stmt *statement, bool *inUse)
    : m_connection(connection), m_statement(statement), m_inUse(inUse)
{
}

// The moved-from query gets a null statement, so its destructor does nothing and the statement is
// released only once.
DbQuery::DbQuery(DbQuery &&other) noexcept
    : m_connection(other.m_connection), m_statement(other.m_statement), m_inUse(other.m_inUse)
{
    other.m_statement = nullptr;
    other.m_inUse = nullptr;
}

DbQuery::~DbQuery()
{
    if (!m_statement)
        return;
    // A cached statement is reset and unbound so its next user starts clean; a private one is
    // finalized.
    if (m_inUse) {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
        *m_inUse = false;
    } else {
        sqlite3_finalize(m_statement);
    }
}

const char *DbQuery::sql() const
{
    return sqlite3_sql(m_statement);
}

DbQuery &DbQuery::bindText(int index, const QString &value)
{
    // UTF-16 straight from the QString, copied by SQLite (the caller's text may
    // be a temporary); constData() never reallocates a shared string.
    static const char16_t empty[] = u"";
    const void *data = value.isEmpty() ? static_cast<const void *>(empty)
                                       : static_cast<const void *>(value.constData());
    // The 64-bit length lets SQLite itself refuse an oversized text (SQLITE_TOOBIG).
    const int rc = sqlite3_bind_text64(m_statement, index, static_cast<const char *>(data),
                                       sqlite3_uint64(value.size()) * sizeof(char16_t),
                                       SQLITE_TRANSIENT, SQLITE_UTF16);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, QString::fromUtf8(sql()));
    return *this;
}

// SQLITE_STATIC means SQLite keeps the pointer without copying it. A null data is bound as empty
// text, so size should then be 0.
DbQuery &DbQuery::bindStaticUtf8(int index, const char *data, qsizetype size)
{
    const int rc = sqlite3_bind_text64(m_statement, index, data ? data : "", sqlite3_uint64(size),
                                       SQLITE_STATIC, SQLITE_UTF8);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, QString::fromUtf8(sql()));
    return *this;
}

DbQuery &DbQuery::bindInteger(int index, qint64 value)
{
    const int rc = sqlite3_bind_int64(m_statement, index, value);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, QString::fromUtf8(sql()));
    return *this;
}

DbQuery &DbQuery::bindDouble(int index, double value)
{
    const int rc = sqlite3_bind_double(m_statement, index, value);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, QString::fromUtf8(sql()));
    return *this;
}

DbQuery &DbQuery::bindNull(int index)
{
    const int rc = sqlite3_bind_null(m_statement, index);
    if (rc != SQLITE_OK)
        m_connection->fail(rc, QString::fromUtf8(sql()));
    return *this;
}

DbQuery &DbQuery::bindValue(int index, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return bindInteger(index, value.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return bindInteger(index, value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        // A value above the qint64 range makes toLongLong fail and is stored as a double, losing
        // precision; for example 2^64-1 becomes about 1.8e19.
        return ok ? bindInteger(index, v) : bindDouble(index, value.toDouble());
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return bindDouble(index, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        const int rc = sqlite3_bind_blob64(m_statement, index, bytes.constData(),
                                           sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
        if (rc != SQLITE_OK)
            m_connection->fail(rc, QString::fromUtf8(sql()));
        return *this;
    }
    case QMetaType::QString:
        return bindText(index, value.toString());
    // Any other type, such as dates, is stored as QVariant's text form of it.
    default:
        return bindText(index, value.toString());
    }
}

bool DbQuery::next()
{
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // fail() never returns, so no value is needed after it. The statement stays as it is until
    // reset() or the destructor.
    m_connection->fail(rc, QString::fromUtf8(sql()));
}

void DbQuery::run()
{
    while (next()) {
    }
}

// The query keeps ownership here; the cache flag is released only by the destructor.
void DbQuery::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
}

int DbQuery::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString DbQuery::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_statement, column));
}

DbRow::Columns DbQuery::columns() const
{
    auto names = std::make_shared<QStringList>();
    const int count = columnCount();
    names->reserve(count);
    for (int i = 0; i < count; ++i)
        names->append(columnName(i));
    return names;
}

bool DbQuery::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

// A SQL NULL becomes a valid QVariant holding nullptr, not an invalid QVariant.
QVariant DbQuery::value(int column) const
{
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT:
        return QVariant(text(column));
    case SQLITE_BLOB: {
        const auto *data = static_cast<const char *>(sqlite3_column_blob(m_statement, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return QVariant::fromValue(nullptr);
    }
}

QString DbQuery::text(int column) const
{
    // The text is fetched before the byte count because SQLite reports the length of the UTF-8
    // form it has just produced.
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!data)
        return QString();
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

qint64 DbQuery::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

// Taking the column list as a parameter lets many rows share one list built once by columns().
DbRow DbQuery::row(const DbRow::Columns &columns) const
{
    const int count = columnCount();
    QVector<QVariant> values;
    values.reserve(count);
    for (int i = 0; i < count; ++i)
        values.append(value(i));
    return DbRow(columns, std::move(values));
}

// --- DbRowBinder ------------------------------------------------------------

DbRowBinder::DbRowBinder() : m_encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless) {}

// The buffer only grows, doubling the need to spare later resizes. Because a resize moves the
// data, this must run before any bindUtf8 call for the row.
char *DbRowBinder::reserveUtf8(qsizetype units)
{
    const size_t needed = size_t(m_encoder.requiredSpace(units));
    // Grown only; pointers into it are taken after the resize.
    if (m_buffer.size() < needed)
        m_buffer.resize(needed * 2);
    return m_buffer.data();
}

char *DbRowBinder::bindUtf8(DbQuery &query, int index, const QString &text, char *out)
{
    // Stateless: each text is encoded on its own.
    char *end = m_encoder.appendToBuffer(out, text);
    // The bytes stay in m_buffer, so bindStaticUtf8 can use them in place.
    query.bindStaticUtf8(index, out, end - out);
    return end;
}

void DbRowBinder::bindRow(DbQuery &query, const QVariantList &values, int firstIndex)
{
    // This counts each QString's length plus one. For example, "ab" and "cde" give 2+1 + 3+1 = 7
    // units, all reserved at once so no later resize moves texts already bound.
    qsizetype units = 0;
    for (const QVariant &value : values) {
        if (value.typeId() == QMetaType::QString)
            units += value.toString().size() + 1;
    }
    char *out = reserveUtf8(units);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QVariant &value = values.at(i);
        const int index = firstIndex + int(i);
        // Texts are encoded one after another into the buffer; other values go through bindValue,
        // and SQLite copies those as needed.
        if (value.typeId() == QMetaType::QString)
            out = bindUtf8(query, index, value.toString(), out);
        else
            query.bindValue(index, value);
    }
}

// --- DbTransaction ----------------------------------------------------------

DbTransaction::DbTransaction(DbConnection &connection, Kind kind) : m_connection(connection)
{
    // If BEGIN throws, the object is never built, so no rollback is tried for it.
    m_connection.exec(kind == Kind::Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
}

DbTransaction::~DbTransaction()
{
    // SQLite may already have rolled back after some errors, and a ROLLBACK with no open
    // transaction would only throw.
    if (m_done || !m_connection.inTransaction())
        return;
    try {
        m_connection.exec("ROLLBACK");
    } catch (const DbError &error) {
        // Nothing was committed, so the data is intact; the next BEGIN would
        // report a still-open transaction.
        qCWarning(lcKiveloDb) << "rollback failed:" << error.message();
    }
}

void DbTransaction::commit()
{
    m_connection.exec("COMMIT");
    // This is set only after COMMIT succeeds; if COMMIT throws, the destructor rolls back whatever
    // is still open.
    m_done = true;
}

} // namespace kivelo
