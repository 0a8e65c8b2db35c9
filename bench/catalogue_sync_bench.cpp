// End-to-end catalogue figures against an in-process devserver serving a
// generated catalogue: first fill (fetch, parse, store), answering from the
// local copy, a sync that adds 100 titles, and our store time next to a plain
// SQLite insert loop over the same rows.
//
// Peak memory is the process's high-water mark, so run one case per process
// for a clean figure: bench/run-sync-bench does that.
#include "devserver.h"
#include "services/history_db.h"
#include "services/movie_batches.h"
#include "services/movie_repository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace kivelo;
using devserver::DevServer;

namespace {

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;
    Endpoints endpoints;
    int titles = 0;

    explicit Fixture(int n) : titles(n)
    {
        server = std::make_unique<DevServer>(DevServer::Options{{}, {}, n, "1.0.0+1"});
        const int port = server->start();
        endpoints = Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:%1").arg(port));
    }
    QString file(const QString &name) const { return dir.filePath(name); }
};

Fixture &fixture(int titles)
{
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    auto &f = fixtures[titles];
    if (!f)
        f = std::make_unique<Fixture>(titles);
    return *f;
}

// A database file holding the whole generated catalogue, made once per size.
QString filledDatabase(Fixture &f)
{
    const QString path = f.file(QStringLiteral("filled.db"));
    if (!QFile::exists(path)) {
        HistoryDb db(path);
        MovieRepository repository(ApiService(f.endpoints), &db);
        QCoro::waitFor(repository.syncMovies());
    }
    return path;
}

QString copyOf(const QString &source, const QString &target)
{
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(target + QLatin1String(suffix));
    // The source is closed (its HistoryDb is gone), so the main file is complete.
    QFile::copy(source, target);
    return target;
}

// Each step's time, as the fill itself records it: transfer (request to last
// byte), parse (reading time without waiting for the text; parse_tail is the
// part after the last byte), store (write transaction begun to last title
// written, overlapping the parse's tail), commit.
void BM_FirstFill(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    int round = 0;
    qsizetype count = 0;
    struct
    {
        double transfer = 0, parse = 0, parseTail = 0, store = 0, commit = 0;
    } sums;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<HistoryDb>(f.file(QStringLiteral("fill-%1.db").arg(round++)));
        auto times = std::make_shared<CatalogueFillTimes>();
        state.ResumeTiming();
        MovieRepository repository(ApiService(f.endpoints), db.get());
        repository.setFillTimes(times);
        count = QCoro::waitFor(repository.getMovies()).size();
        state.PauseTiming();
        db.reset();
        sums.transfer += double(times->transferNs) / 1e6;
        sums.parse += double(times->parseNs) / 1e6;
        sums.parseTail += double(times->parseAfterTransferNs) / 1e6;
        sums.store += double(times->storeNs) / 1e6;
        sums.commit += double(times->commitNs) / 1e6;
        state.ResumeTiming();
    }
    const auto average = [&state](double sum) {
        return benchmark::Counter(sum / double(state.iterations()));
    };
    state.counters["transfer_ms"] = average(sums.transfer);
    state.counters["parse_ms"] = average(sums.parse);
    state.counters["parse_tail_ms"] = average(sums.parseTail);
    state.counters["store_ms"] = average(sums.store);
    state.counters["commit_ms"] = average(sums.commit);
    state.counters["titles"] = double(count);
    state.counters["titles_per_s"] =
        benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mb"] = peakRssMb();
}

// The first read after start: a fresh connection builds every record.
void BM_GetMoviesFromLocalCopy(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString path = copyOf(filledDatabase(f), f.file(QStringLiteral("read.db")));
    // The background refresh getMovies starts goes to a closed port and ends at once.
    Endpoints offline = Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:9"));
    qsizetype count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<HistoryDb>(path);
        QCoro::waitFor(db->database());
        state.ResumeTiming();
        MovieRepository repository(ApiService(offline), db.get());
        count = QCoro::waitFor(repository.getMovies()).size();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["titles"] = double(count);
    state.counters["peak_rss_mb"] = peakRssMb();
}

// Every later read (each page of the home shell asks): the list read before.
void BM_GetMoviesAgain(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString path = copyOf(filledDatabase(f), f.file(QStringLiteral("again.db")));
    HistoryDb db(path);
    Endpoints offline = Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:9"));
    MovieRepository repository(ApiService(offline), &db);
    QCoro::waitFor(repository.getMovies());
    qsizetype count = 0;
    for (auto _ : state)
        count = QCoro::waitFor(repository.getMovies()).size();
    state.counters["titles"] = double(count);
    state.counters["peak_rss_mb"] = peakRssMb();
}

void BM_SyncAdding100(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QString filled = filledDatabase(f);
    const nlohmann::json original = f.server->catalogueDocument();
    int round = 0;
    qsizetype count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.server->setCatalogueDocument(original);
        f.server->addTitles(100);
        auto db = std::make_unique<HistoryDb>(
            copyOf(filled, f.file(QStringLiteral("sync-%1.db").arg(round++))));
        // As in the app: the screen that started the sync has just read the local copy.
        QCoro::waitFor(db->ensureFirstOpen());
        QCoro::waitFor(db->fetchMovies());
        state.ResumeTiming();
        MovieRepository repository(ApiService(f.endpoints), db.get());
        count = QCoro::waitFor(repository.syncMovies()).size();
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    f.server->setCatalogueDocument(original);
    state.counters["titles_after"] = double(count);
    state.counters["peak_rss_mb"] = peakRssMb();
}

// Store only: HistoryDb::upsertMovies of an already parsed list.
void BM_StoreUpsertMovies(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QList<Movie> movies = QCoro::waitFor(ApiService(f.endpoints).fetchMovies());
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<HistoryDb>(f.file(QStringLiteral("store-%1.db").arg(round++)));
        QCoro::waitFor(db->ensureFirstOpen());
        state.ResumeTiming();
        QCoro::waitFor(db->upsertMovies(movies));
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.counters["titles_per_s"] =
        benchmark::Counter(double(movies.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mb"] = peakRssMb();
}

// SQLite's own rate on the same rows and table: one prepared INSERT in one
// transaction, the same journal settings as the app's file.
void BM_SqlitePlainInsertLoop(benchmark::State &state)
{
    Fixture &f = fixture(int(state.range(0)));
    const QList<Movie> movies = QCoro::waitFor(ApiService(f.endpoints).fetchMovies());
    const QStringList columns = Movie::dbColumns();
    QString sql = QStringLiteral("INSERT OR REPLACE INTO movies (") + columns.join(u',') +
                  QStringLiteral(",created_at) VALUES (") +
                  QString(QStringLiteral("?,")).repeated(columns.size()) + QStringLiteral("?)");
    const QByteArray sqlUtf8 = sql.toUtf8();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = f.file(QStringLiteral("raw-%1.db").arg(round++));
        {
            // Same schema and settings as the app makes.
            HistoryDb db(path);
            QCoro::waitFor(db.ensureFirstOpen());
        }
        sqlite3 *raw = nullptr;
        sqlite3_open(path.toUtf8().constData(), &raw);
        sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;", nullptr, nullptr,
                     nullptr);
        state.ResumeTiming();

        sqlite3_exec(raw, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v2(raw, sqlUtf8.constData(), -1, &insert, nullptr);
        for (const Movie &m : movies) {
            const QVariantList values = m.toDbValues();
            for (int i = 0; i < values.size(); ++i) {
                const QVariant &v = values[i];
                if (v.typeId() == QMetaType::QString) {
                    const QByteArray text = v.toString().toUtf8();
                    sqlite3_bind_text(insert, i + 1, text.constData(), int(text.size()),
                                      SQLITE_TRANSIENT);
                } else if (v.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(insert, i + 1, v.toDouble());
                } else {
                    sqlite3_bind_int64(insert, i + 1, v.toLongLong());
                }
            }
            sqlite3_bind_int64(insert, int(values.size()) + 1, m.createdAt);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);

        state.PauseTiming();
        sqlite3_close(raw);
        state.ResumeTiming();
    }
    state.counters["titles_per_s"] =
        benchmark::Counter(double(movies.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_rss_mb"] = peakRssMb();
}

} // namespace

BENCHMARK(BM_FirstFill)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMoviesFromLocalCopy)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetMoviesAgain)->Arg(100000)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncAdding100)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreUpsertMovies)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlitePlainInsertLoop)->Arg(100000)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
