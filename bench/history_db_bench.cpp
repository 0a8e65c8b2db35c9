// HistoryDb throughput on a real file: storing and reading a 100,000-title
// catalogue, a small sync into a full table, and the rate of a plain SQLite
// insert loop on the same rows for comparison. Peak RSS is reported as a
// counter (it only grows over the process's life).

#include "services/history_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <optional>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace kivelo;

namespace {

// Shared by the catalogue, the row-count check in the fetch benchmark and every titles_per_s rate,
// so changing it rescales all three together.
constexpr int catalogueSize = 100'000;

// Drives a QCoro task to completion on the calling thread and hands back its value. Any exception
// is caught inside a wrapper coroutine and rethrown only after waitFor has returned.
template <typename T> T run(QCoro::Task<T> task)
{
    // QCoro 0.8's waitFor never returns when the task throws; catch inside.
    std::exception_ptr error;
    // A void task has no result to keep, so only a captured exception needs passing on.
    if constexpr (std::is_void_v<T>) {
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                co_await task;
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
    } else {
        // Held in an optional so T need not be default-constructible. It is engaged only when the
        // task finished without throwing, which the error check guarantees before the dereference.
        std::optional<T> result;
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                result = co_await task;
            } catch (...) {
                error = std::current_exception();
            }
        }());
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

/// Titles shaped like the catalogue's: every third key ends in a time stamp.
QList<Movie> syntheticMovies(int count, const QString &prefix = QStringLiteral("title"))
{
    // Every field is filled from the index alone, so two calls with the same count and prefix give
    // identical rows.
    QList<Movie> movies;
    movies.reserve(count);
    for (int i = 0; i < count; ++i) {
        Movie m;
        // Every fourth title is TV, for example i = 0, 4, 8; only those get a season key below.
        m.isTv = i % 4 == 0;
        m.banner = QStringLiteral("/banner/%1.jpg").arg(i);
        m.description = QStringLiteral("A synthetic synopsis of title %1, long enough to look like "
                                       "a real one: two people, one city, and a secret that "
                                       "changes everything they thought they knew.")
                            .arg(i);
        m.duration = QStringLiteral("1h %1m").arg(i % 60);
        m.imdbUrl = QStringLiteral("https://www.imdb.com/title/tt%1/").arg(1000000 + i);
        m.info = QStringLiteral("Action / Drama / Thriller");
        // With the default prefix, i = 3 gives "title-3-1700000000" and i = 4 gives "title-4". Any
        // other prefix yields keys that do not collide with these.
        m.keyId = i % 3 == 0 ? QStringLiteral("%1-%2-1700000000").arg(prefix).arg(i)
                             : QStringLiteral("%1-%2").arg(prefix).arg(i);
        m.link = QStringLiteral("/streams/%1.mp4").arg(i);
        m.name = QStringLiteral("Synthetic Title %1").arg(i);
        m.poster = QStringLiteral("/poster/%1.jpg").arg(i);
        // The rating stays between 5.0 and 9.9: i = 123 gives 123 % 50 = 23, so 5.0 + 2.3 = 7.3.
        m.rating = 5.0 + (i % 50) / 10.0;
        m.tmdbId = QString::number(500000 + i);
        m.trailer = QStringLiteral("yt%1").arg(i);
        m.views = i * 7;
        // Years cycle through 1980 to 2024.
        m.year = QString::number(1980 + i % 45);
        m.movieType = i % 2 ? QStringLiteral("english") : QStringLiteral("hindi");
        m.seasonKey = m.isTv ? QStringLiteral("season-%1").arg(i) : QString();
        movies.append(m);
    }
    return movies;
}

// Built once on first use and kept for the process. Each benchmark calls it before its timed loop,
// so building the 100,000 rows is never measured.
const QList<Movie> &catalogue()
{
    static const QList<Movie> movies = syntheticMovies(catalogueSize);
    return movies;
}

/// CPU time of the whole process (all threads) in seconds: on a shared
/// machine the wall time also counts waiting for a core.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // User and system time are summed. For example, 1 s 600000 µs of user time plus 0 s 500000 µs
    // of system time gives 2.1 s.
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

/// Page faults so far: on a virtual machine each first touch of memory can
/// cost tens of microseconds, which dominates building 100,000 records.
double minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Counts only minor faults, the ones served without disk I/O.
    return double(usage.ru_minflt);
}

void setPeakRss(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // For example, 204800 KiB reports 200.
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

// Handed from the store benchmarks to each other and to main. A zero means that benchmark did not
// run in this process.
double oursSecondsPerStore = 0;
double plainSecondsPerStore = 0;

void BM_UpsertMovies100kIntoEmptyFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QList<Movie> &movies = catalogue();
    // Each iteration writes to a file of its own, so every store starts from an empty table.
    int round = 0;
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        // Opening the file and creating the schema stay outside the measured time.
        state.PauseTiming();
        auto db = std::make_unique<HistoryDb>(
            QDir(dir.path()).filePath(QStringLiteral("store-%1.db").arg(round++)));
        run(db->ensureFirstOpen());
        state.ResumeTiming();

        // A separate stopwatch and CPU reading around the store alone. This total feeds the
        // comparison with the plain loop.
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuSeconds();
        run(db->upsertMovies(movies));
        cpu += processCpuSeconds() - cpuStart;
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        // Closing the database, with whatever it flushes, is kept out of the timing.
        db.reset();
        state.ResumeTiming();
    }
    // For example, 5 iterations totalling 4.0 s give 0.8 s per store.
    oursSecondsPerStore = total / double(state.iterations());
    state.counters["cpu_ms"] = cpu * 1000.0 / double(state.iterations());
    // A rate counter divides by the run's measured time. For example, 5 × 100,000 titles over 4 s
    // reports 125,000 per second.
    state.counters["titles_per_s"] = benchmark::Counter(
        double(catalogueSize) * double(state.iterations()), benchmark::Counter::kIsRate);
    setPeakRss(state);
}
// UseRealTime reports wall-clock time rather than the main thread's CPU time.
BENCHMARK(BM_UpsertMovies100kIntoEmptyFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

void BM_FetchMovies100k(benchmark::State &state)
{
    QTemporaryDir dir;
    // Filled once before the loop, so each iteration reads the same full table.
    HistoryDb db(QDir(dir.path()).filePath(QStringLiteral("fetch.db")));
    run(db.ensureFirstOpen());
    run(db.upsertMovies(catalogue()));
    // These spans cover the whole loop, paused steps included. The release of each list therefore
    // counts toward cpu_ms and page_faults, though not toward the time.
    const double cpuStart = processCpuSeconds();
    const double faultsStart = minorFaults();
    for (auto _ : state) {
        QList<Movie> movies = run(db.fetchMovies());
        if (movies.size() != catalogueSize)
            state.SkipWithError("wrong number of titles");
        // Keeps the result observable so the read cannot be optimised away.
        benchmark::DoNotOptimize(movies.constData());
        // Releasing the list is the caller's business, not the read's.
        state.PauseTiming();
        movies = {};
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] =
        (processCpuSeconds() - cpuStart) * 1000.0 / double(state.iterations());
    state.counters["page_faults"] = (minorFaults() - faultsStart) / double(state.iterations());
    setPeakRss(state);
}
BENCHMARK(BM_FetchMovies100k)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

void BM_Upsert100NewInto100k(benchmark::State &state)
{
    QTemporaryDir dir;
    HistoryDb db(QDir(dir.path()).filePath(QStringLiteral("sync.db")));
    run(db.ensureFirstOpen());
    run(db.upsertMovies(catalogue()));
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A prefix of new0, new1 and so on gives keys no earlier round used, so every row is an
        // insert. After 50 rounds the table holds 105,000 rows.
        QList<Movie> fresh = syntheticMovies(100, QStringLiteral("new%1").arg(round++));
        state.ResumeTiming();
        // Only the upsert of the 100 fresh rows is timed.
        run(db.upsertMovies(std::move(fresh)));
    }
    setPeakRss(state);
}
BENCHMARK(BM_Upsert100NewInto100k)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

/// The same rows through a bare prepared-statement loop in one transaction,
/// with the same journal and sync settings: the engine's own ceiling.
void BM_PlainSqliteInsert100k(benchmark::State &state)
{
    QTemporaryDir dir;
    // Values as ready-made UTF-8, so the loop measures SQLite alone.
    std::vector<std::vector<std::string>> texts;
    std::vector<std::array<double, 3>> numbers; // is_tv, rating, views
    for (const Movie &m : catalogue()) {
        // The 14 strings follow the binding order below: t[0] (banner) goes to ?2, through t[13]
        // (season key) to ?17.
        texts.push_back({m.banner.toStdString(), m.description.toStdString(),
                         m.duration.toStdString(), m.imdbUrl.toStdString(), m.info.toStdString(),
                         m.keyId.toStdString(), m.link.toStdString(), m.name.toStdString(),
                         m.poster.toStdString(), m.tmdbId.toStdString(), m.trailer.toStdString(),
                         m.year.toStdString(), m.movieType.toStdString(),
                         m.seasonKey.toStdString()});
        numbers.push_back({m.isTv ? 1.0 : 0.0, m.rating, double(m.views)});
    }
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Same file settings and schema as HistoryDb's.
        sqlite3 *db = nullptr;
        // A new file per iteration, as in the HistoryDb store benchmark.
        const std::string path =
            QDir(dir.path()).filePath(QStringLiteral("plain-%1.db").arg(round++)).toStdString();
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db,
                     "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                     "CREATE TABLE movies (key_id TEXT PRIMARY KEY, is_tv INTEGER NOT NULL, "
                     "banner TEXT NOT NULL, description TEXT NOT NULL, duration TEXT NOT NULL, "
                     "imdb_url TEXT NOT NULL, info TEXT NOT NULL, link TEXT NOT NULL, name TEXT "
                     "NOT NULL, poster TEXT NOT NULL, rating REAL NOT NULL, tmdb_id TEXT NOT "
                     "NULL, trailer TEXT NOT NULL, views INTEGER NOT NULL, year TEXT NOT NULL, "
                     "movie_type TEXT NOT NULL, season_key TEXT NOT NULL, created_at INTEGER NOT "
                     "NULL)",
                     nullptr, nullptr, nullptr);
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT OR REPLACE INTO movies (is_tv, banner, description, duration, "
                           "imdb_url, info, key_id, link, name, poster, rating, tmdb_id, trailer, "
                           "views, year, movie_type, season_key, created_at) VALUES (?1, ?2, ?3, "
                           "?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18)",
                           -1, &insert, nullptr);
        // All 100,000 inserts share one transaction, so the full sync happens only at COMMIT.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto &t = texts[i];
            // SQLITE_STATIC tells SQLite not to copy the text. This relies on texts outliving each
            // step, and it lives for the whole function.
            const auto text = [&](int index, const std::string &s) {
                sqlite3_bind_text(insert, index, s.data(), int(s.size()), SQLITE_STATIC);
            };
            // is_tv is stored as 1.0 or 0.0, and the cast turns it into 1 or 0.
            sqlite3_bind_int64(insert, 1, sqlite3_int64(numbers[i][0]));
            text(2, t[0]);
            text(3, t[1]);
            text(4, t[2]);
            text(5, t[3]);
            text(6, t[4]);
            text(7, t[5]);
            text(8, t[6]);
            text(9, t[7]);
            text(10, t[8]);
            sqlite3_bind_double(insert, 11, numbers[i][1]);
            text(12, t[9]);
            text(13, t[10]);
            sqlite3_bind_int64(insert, 14, sqlite3_int64(numbers[i][2]));
            text(15, t[11]);
            text(16, t[12]);
            text(17, t[13]);
            // Every row gets the same fixed created_at.
            sqlite3_bind_int64(insert, 18, 1'700'000'000'000);
            if (sqlite3_step(insert) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            // Reset lets the statement run again. Every parameter is rebound on the next row, so
            // no value carries over.
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(insert);
        // The measured span runs from prepare through COMMIT and finalize.
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
    const double plainSeconds = total / double(state.iterations());
    plainSecondsPerStore = plainSeconds;
    state.counters["titles_per_s"] = benchmark::Counter(
        double(catalogueSize) * double(state.iterations()), benchmark::Counter::kIsRate);
    // The ratio appears only when the HistoryDb store benchmark ran earlier in this process. For
    // example, 0.8 s against 0.5 s gives 1.6.
    if (oursSecondsPerStore > 0)
        state.counters["historydb_over_plain"] = oursSecondsPerStore / plainSeconds;
    setPeakRss(state);
}
BENCHMARK(BM_PlainSqliteInsert100k)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Created before any benchmark, so the Qt objects and the event loop inside waitFor have an
    // application.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter that leaves out either store benchmark leaves its figure at zero, and then no
    // summary is printed. For example, 800 ms against 500 ms prints ratio 1.60.
    if (oursSecondsPerStore > 0 && plainSecondsPerStore > 0)
        std::printf("Storing %d titles: HistoryDb %.0f ms, plain SQLite loop %.0f ms, ratio %.2f\n",
                    catalogueSize, oursSecondsPerStore * 1000, plainSecondsPerStore * 1000,
                    oursSecondsPerStore / plainSecondsPerStore);
    return 0;
}
