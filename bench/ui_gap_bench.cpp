// How long the user-interface thread goes without turning its event loop
// while a 100,000-title catalogue sync runs in the app's set-up (in-process
// devserver, database file, the process-wide database worker): a 4 ms timer
// on this thread records the longest gap between its ticks, which is the
// longest the window could not draw. Cases: the first fill of an empty copy,
// the first (cold) read of a stored copy, a refresh that finds nothing new,
// and one that finds 100 new titles.
//
// Peak memory is the process's high-water mark, so run one case per process
// for a clean figure (--benchmark_filter).
#include "devserver.h"
#include "services/history_db.h"
#include "services/movie_repository.h"
#include "support/recording_notifications.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

using namespace kivelo;
using devserver::DevServer;

namespace {

constexpr int kTitles = 100000;

double peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

/// The longest time between two ticks of a fast timer on this thread.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(4);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start()
    {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

struct Fixture
{
    // New titles are recorded, not shown: the bench measures the sync, not D-Bus.
    test::ScopedRecordingNotifications notifications;
    QTemporaryDir dir;
    std::unique_ptr<DevServer> server;
    Endpoints endpoints;
    nlohmann::json original;
    QString filled;

    Fixture()
    {
        server = std::make_unique<DevServer>(DevServer::Options{{}, {}, kTitles, "1.0.0+1"});
        const int port = server->start();
        endpoints = Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:%1").arg(port));
        original = server->catalogueDocument();
        filled = dir.filePath(QStringLiteral("filled.db"));
        HistoryDb db(filled);
        MovieRepository repository(ApiService(endpoints), &db);
        QCoro::waitFor(repository.syncMovies());
    }

    QString copyOfFilled(int round)
    {
        const QString target = dir.filePath(QStringLiteral("copy-%1.db").arg(round));
        QFile::copy(filled, target);
        return target;
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

enum class Case { FirstFill, ColdRead, RefreshNothingNew, RefreshAdding100 };

void run(benchmark::State &state, Case which)
{
    Fixture &f = fixture();
    GapMeter meter;
    qint64 longest = 0;
    qint64 longestRelease = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.server->setCatalogueDocument(f.original);
        if (which == Case::RefreshAdding100)
            f.server->addTitles(100);
        auto db = std::make_unique<HistoryDb>(
            which == Case::FirstFill ? f.dir.filePath(QStringLiteral("fill-%1.db").arg(round))
                                     : f.copyOfFilled(round));
        ++round;
        QCoro::waitFor(db->database());
        const bool refresh = which == Case::RefreshNothingNew || which == Case::RefreshAdding100;
        if (refresh) {
            // As in the app: the screen that started the refresh has read the copy.
            QCoro::waitFor(db->ensureFirstOpen());
            QCoro::waitFor(db->fetchMovies());
        }
        // A cold read refreshes against nothing, so only the read is measured.
        MovieRepository repository(
            ApiService(which == Case::ColdRead
                           ? Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:9"))
                           : f.endpoints),
            db.get());
        state.ResumeTiming();

        meter.start();
        QList<Movie> shown = refresh ? QCoro::waitFor(repository.syncMovies())
                                     : QCoro::waitFor(repository.getMovies());
        longest = std::max(longest, meter.stop());
        // The screens keep the list they are given; releasing one of 100,000
        // titles is timed on its own (a screen that drops its list does it
        // on this thread).
        QElapsedTimer release;
        release.start();
        shown = {};
        longestRelease = std::max(longestRelease, release.elapsed());

        state.PauseTiming();
        // A cold read leaves its refresh running; the database must outlive
        // it. Asking for a sync joins the one under way.
        QCoro::waitFor(repository.syncMovies());
        db.reset();
        state.ResumeTiming();
    }
    f.server->setCatalogueDocument(f.original);
    state.counters["longest_ui_gap_ms"] = double(longest);
    state.counters["list_release_ms"] = double(longestRelease);
    state.counters["peak_rss_mb"] = peakRssMb();
}

} // namespace

BENCHMARK_CAPTURE(run, FirstFill, Case::FirstFill)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, ColdRead, Case::ColdRead)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, RefreshNothingNew, Case::RefreshNothingNew)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(run, RefreshAdding100, Case::RefreshAdding100)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
