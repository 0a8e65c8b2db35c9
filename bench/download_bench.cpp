// Download figures against kivelo-devserver on loopback (a separate process,
// so the CPU figures are the downloader's alone): throughput as a share of
// `curl -o` fetching the same address in the same run, the process's memory
// above its idle level while the file arrives, and CPU seconds per GiB (the
// curls' beside it: on a busy machine the share of the processors a download
// gets is much the same for both, so the one that spends less per byte goes
// faster); then four downloads at once against four curls at once.
//
// KIVELO_BENCH_DOWNLOAD_MB sets the file's size (default 1024 MiB). The file
// is sparse and the downloads land in a temporary folder on disk, as in use.
#include "services/download_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>
#include <sys/resource.h>

using namespace kivelo;

namespace {

qint64 fileMb()
{
    const QByteArray value = qgetenv("KIVELO_BENCH_DOWNLOAD_MB");
    return value.isEmpty() ? 1024 : value.toLongLong();
}

/// Resident memory now, in MiB.
double rssMb()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? double(fields[1].toLongLong()) * 4096.0 / (1 << 20) : 0;
}

/// CPU seconds so far of this process (RUSAGE_SELF) or of its children that
/// have ended (RUSAGE_CHILDREN: the curls, once waited for).
double cpuSeconds(int who = RUSAGE_SELF)
{
    rusage usage{};
    getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// The devserver as its own process, serving one big sparse file.
struct Host
{
    QTemporaryDir dir;
    QProcess server;
    QString url;
    qint64 bytes = fileMb() << 20;

    Host()
    {
        const QString media = dir.filePath(QStringLiteral("media"));
        QDir().mkpath(media);
        QFile big(media + QStringLiteral("/big.mp4"));
        if (!big.open(QIODevice::WriteOnly) || !big.resize(bytes))
            qFatal("cannot make the file to serve");
        big.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(
            QStringLiteral(KIVELO_DEVSERVER_PROGRAM),
            {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--media"), media});
        QByteArray out;
        const QRegularExpression listening(QStringLiteral("listening on (http://\\S+)"));
        while (server.waitForReadyRead(10000)) {
            out += server.readAllStandardOutput();
            const auto match = listening.match(QString::fromUtf8(out));
            if (match.hasMatch()) {
                url = match.captured(1) + QStringLiteral("/stream/big.mp4");
                return;
            }
        }
        qFatal("the devserver did not start");
    }
    ~Host()
    {
        server.terminate();
        server.waitForFinished();
    }
};

Host &host()
{
    static Host h;
    return h;
}

struct CurlRun
{
    double seconds = 0;
    double cpu = 0;
};

/// Wall and CPU seconds for `count` curls fetching the file at once.
CurlRun curlRun(int count, const QString &folder)
{
    const double cpuBefore = cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<QProcess>> curls;
    for (int i = 0; i < count; ++i) {
        auto curl = std::make_unique<QProcess>();
        curl->start(QStringLiteral("curl"),
                    {QStringLiteral("-s"), QStringLiteral("-o"),
                     folder + QStringLiteral("/curl-%1.mp4").arg(i), host().url});
        curls.push_back(std::move(curl));
    }
    for (auto &curl : curls) {
        curl->waitForFinished(-1);
        if (curl->exitCode() != 0)
            qFatal("curl failed");
    }
    CurlRun run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.cpu = cpuSeconds(RUSAGE_CHILDREN) - cpuBefore;
    for (int i = 0; i < count; ++i)
        QFile::remove(folder + QStringLiteral("/curl-%1.mp4").arg(i));
    return run;
}

struct Run
{
    double seconds = 0;
    double cpu = 0;
    double peakAboveIdleMb = 0;
};

/// `count` downloads of the file at once through the download service.
Run serviceRun(int count, const QString &folder)
{
    DownloadServiceOptions options;
    options.supportFolder = folder + QStringLiteral("/support");
    options.downloadsFolder = folder;
    DownloadService service(options);
    QCoro::waitFor(service.init());
    const double idle = rssMb();
    double peak = idle;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, rssMb()); });
    sampler.start(50);

    const double cpuBefore = cpuSeconds();
    QElapsedTimer clock;
    clock.start();
    QStringList ids;
    for (int i = 0; i < count; ++i) {
        const auto id = QCoro::waitFor(
            service.enqueueMovieUrl(QStringLiteral("Big %1").arg(i), host().url, {}));
        if (!id)
            qFatal("not queued");
        ids.append(*id);
    }
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, [&] {
        for (const DownloadTaskInfo &task : service.tasks()) {
            if (task.status == DownloadStatus::failed)
                qFatal("download failed");
            if (task.status != DownloadStatus::completed || service.isRunning(task.id))
                return;
        }
        loop.quit();
    });
    check.start(20);
    loop.exec();
    Run run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.cpu = cpuSeconds() - cpuBefore;
    peak = std::max(peak, rssMb());
    run.peakAboveIdleMb = peak - idle;
    for (const DownloadTaskInfo &task : service.tasks()) {
        if (QFileInfo(task.filePath).size() != host().bytes)
            qFatal("a file is short");
    }
    QCoro::waitFor(service.clearAll());
    QDir(folder + QStringLiteral("/Kivelo")).removeRecursively();
    return run;
}

void BM_Download(benchmark::State &state)
{
    const int count = int(state.range(0));
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/kivelo-download-bench-XXXXXX"));
    const double gib = double(host().bytes) * count / double(1 << 30);
    for (auto _ : state) {
        // curl before and after, its better time kept: the figure is not
        // flattered by whichever run met a cold cache.
        const CurlRun curlBefore = curlRun(count, dir.path());
        const Run run = serviceRun(count, dir.path());
        const CurlRun curlAfter = curlRun(count, dir.path());
        const CurlRun &best = curlBefore.seconds <= curlAfter.seconds ? curlBefore : curlAfter;
        const double curl = best.seconds;
        state.SetIterationTime(run.seconds);
        state.counters["MiB_per_s"] = double(host().bytes >> 20) * count / run.seconds;
        state.counters["curl_MiB_per_s"] = double(host().bytes >> 20) * count / curl;
        state.counters["vs_curl"] = curl / run.seconds;
        state.counters["peak_MB_above_idle"] = run.peakAboveIdleMb;
        state.counters["cpu_s_per_GiB"] = run.cpu / gib;
        state.counters["curl_cpu_s_per_GiB"] = best.cpu / gib;
    }
    state.counters["files"] = count;
    state.counters["MiB_each"] = double(host().bytes >> 20);
}
BENCHMARK(BM_Download)->Arg(1)->Arg(4)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
