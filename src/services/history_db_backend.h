#pragma once

// The part of HistoryDb that lives on the database worker, shared by the files
// that implement it (history_db.cpp, history_db_backend.cpp,
// history_db_damage.cpp). Not for callers.

#include "models/movie.h"
#include "services/db_connection.h"
#include "services/db_error.h"
#include "services/history_db.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <type_traits>

namespace kivelo {

/// The state that lives on the database worker: the connection and every
/// statement. Only ever touched from jobs running on the worker.
struct HistoryDb::Backend
{
    /// The file, resolved at the first opening.
    QString path;
    std::unique_ptr<DbConnection> connection;
    /// The user has been told that the file cannot be written; until it
    /// opens again, later failures of the same kind are not told again.
    bool unwritableReported = false;

    DbConnection &db()
    {
        if (!connection)
            throw DbError(QStringLiteral("The database is not open"));
        return *connection;
    }

    /// Opens `path`; a file that cannot be read as a database is set aside
    /// and replaced (recover). Failures are thrown as `fail` gives them.
    void openFile(qint64 now);
    /// Runs `job`; when it finds the file damaged, replaces the file and runs
    /// the job once more on the fresh one.
    template <typename Job> auto run(Job &job, qint64 now) -> std::invoke_result_t<Job, Backend &>;
    /// Closes the damaged file, moves it aside, makes a fresh one at `path`
    /// with the user's rows that can still be read, and tells the user.
    void recover(qint64 now);
    bool canSetAside() const;
    /// Throws `error`, as DbUnwritableError (and told to the user once) when
    /// it says the file or its folder cannot be written.
    [[noreturn]] void fail(const DbError &error);

    void open(const QString &path);
    static void configure(DbConnection &db);
    static void migrate(DbConnection &db);

    void ensureFirstOpen(qint64 now);
    void upsertMovies(const QList<Movie> &movies, qint64 now);
    /// Writes `taken`, then the titles `batches` gives until it ends (none
    /// when null), in one transaction committed only at that end; a failure
    /// of the batches ends it with nothing kept. What is taken from `batches`
    /// is added to `taken`, which is left empty once the titles are stored.
    void storeMovies(QList<Movie> &taken, MovieBatches *batches, qint64 now);
    QList<Movie> fetchMovies();

    // The last catalogue read, handed out again (implicitly shared, no copy)
    // while nothing changed it: every screen asks for the whole catalogue,
    // and building 100,000 records again each time costs far more than
    // keeping one list. Our own writes drop it; another connection's commits
    // show in PRAGMA data_version.
    std::optional<QList<Movie>> moviesCache;
    qint64 moviesCacheVersion = -1;
    void dropMoviesCache() { moviesCache.reset(); }
    QStringList fetchRecentSearchQueries();
};

// Metadata rows that both the worker side and the operations read or write.
inline const QString firstOpenKey = QStringLiteral("first_open");
inline const QString searchClearedKey = QStringLiteral("search_recent_cleared_at");
/// A decimal text as an integer; 0 when it is not one.
qint64 decimalOrZero(const QString &text);
std::optional<QString> readMetadata(DbConnection &db, const QString &key);
void writeMetadata(DbConnection &db, const QString &key, const QString &value);

template <typename Job>
auto HistoryDb::Backend::run(Job &job, qint64 now) -> std::invoke_result_t<Job, Backend &>
{
    try {
        // After a failed replacement nothing is open: try the file again.
        if (!connection && !path.isEmpty())
            openFile(now);
        return job(*this);
    } catch (const DbError &error) {
        if (!error.isDamage() || !canSetAside())
            fail(error);
        qCInfo(lcKiveloDb) << "the database is damaged, setting it aside:" << error.message();
    }
    try {
        recover(now);
        return job(*this);
    } catch (const DbError &error) {
        fail(error);
    }
}

} // namespace kivelo
