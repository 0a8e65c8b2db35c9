// The player page with the real engine, in a 1280x720 window (software OpenGL under
// Xvfb, as the tests run):
//  - PlayToFirstFrame: from the page handed its stream (the sample served over HTTP by an
//    in-process devserver) to the first frame with video drawn;
//  - PlaybackCpu: process CPU time while the page plays the 1080p sample for 20 s, and the
//    same for the standalone mpv player on the same file under the same display, with
//    their ratio.
//
// Needs the samples of `scripts/make-sample-media 1080p`; run through scripts/bench-player.

#include "devserver.h"
#include "screens/shell/app_frame.h"
#include "screens/playback/player_screen.h"
#include "services/history_db.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <benchmark/benchmark.h>

#include "wait_until.h"

#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

using namespace kivelo;

namespace {

constexpr int kPlaySeconds = 20;

using bench::waitUntil;

QString mediaDir()
{
    const QString dir = qEnvironmentVariable("KIVELO_MEDIA_DIR");
    return dir.isEmpty() ? QDir::current().filePath(QStringLiteral(".cache/media")) : dir;
}

double cpuSeconds(const rusage &usage)
{
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

struct World
{
    QTemporaryDir dir;
    std::unique_ptr<devserver::DevServer> server;
    QString origin;
    std::unique_ptr<QQmlEngine> engine;
    std::unique_ptr<QQmlComponent> page;
};

World &world()
{
    static World *w = [] {
        auto *made = new World;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        prepareApplicationFrame();
        HistoryDb::setDefaultPathForTesting(made->dir.filePath(QStringLiteral("kivelo.db")));
        devserver::DevServer::Options options;
        options.dataDir = made->dir.path().toStdString();
        options.mediaDir = mediaDir().toStdString();
        made->server = std::make_unique<devserver::DevServer>(options);
        made->origin = QStringLiteral("http://127.0.0.1:%1").arg(made->server->start());
        made->engine = std::make_unique<QQmlEngine>();
        made->engine->addImportPath(QStringLiteral("qrc:/"));
        made->page = std::make_unique<QQmlComponent>(
            made->engine.get(), QUrl(QStringLiteral("qrc:/Kivelo/screens/playback/PlayerScreen.qml")));
        if (made->page->isError())
            qFatal("%s", qPrintable(made->page->errorString()));
        return made;
    }();
    return *w;
}

/// A window showing the player page on `url`.
struct PlayerWindow
{
    explicit PlayerWindow(const QString &url)
    {
        window = std::make_unique<QQuickWindow>();
        window->resize(1280, 720);
        window->setColor(Qt::black);
        window->show();
        waitUntil([&] { return window->isExposed(); }, 5000);
        QObject *made = world().page->createWithInitialProperties(
            {{QStringLiteral("title"), QStringLiteral("Bench")},
             {QStringLiteral("streamUrl"), url},
             {QStringLiteral("historyKey"), QStringLiteral("bench")}});
        page.reset(qobject_cast<QQuickItem *>(made));
        page->setParentItem(window->contentItem());
        page->setSize(window->size());
        player = page->findChild<PlayerScreen *>();
    }
    ~PlayerWindow()
    {
        page.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    /// Waits until the engine plays and a frame with its picture was drawn.
    bool waitForFirstFrame()
    {
        if (!player ||
            !waitUntil([&] { return player->playing() && player->position() > 0; }, 30000))
            return false;
        bool swapped = false;
        QObject::connect(window.get(), &QQuickWindow::frameSwapped, window.get(),
                         [&] { swapped = true; });
        window->update();
        return waitUntil([&] { return swapped; }, 5000);
    }

    std::unique_ptr<QQuickWindow> window;
    std::unique_ptr<QQuickItem> page;
    PlayerScreen *player = nullptr;
};

void PlayToFirstFrame(benchmark::State &state)
{
    const QString url = world().origin + QStringLiteral("/stream/sample.mp4");
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        PlayerWindow run(url);
        if (!run.waitForFirstFrame()) {
            state.SkipWithError("no frame drawn");
            return;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        std::printf("play to first frame: %.0f ms\n", ms);
    }
}
BENCHMARK(PlayToFirstFrame)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The standalone player on the same file for the same time, with the same decoding
// (software) and no sound device; its CPU time as the kernel counts it for the child.
// By default mpv refuses OpenGL in software and draws through SDL; `openGl` makes it take
// the same OpenGL path as the app.
double standaloneMpvCpuSeconds(const QString &file, bool openGl)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray path = file.toLocal8Bit();
        const QByteArray length = "--length=" + QByteArray::number(kPlaySeconds);
        std::vector<const char *> args{"mpv",         "--no-config",     "--really-quiet",
                                       "--hwdec=no",  "--ao=null",       "--geometry=1280x720",
                                       "--no-border", length.constData()};
        if (openGl) {
            args.push_back("--vo=gpu");
            args.push_back("--opengl-sw=yes");
        }
        args.push_back(path.constData());
        args.push_back(nullptr);
        execvp("mpv", const_cast<char *const *>(args.data()));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return -1;
    return cpuSeconds(usage);
}

void PlaybackCpu(benchmark::State &state)
{
    QString file = qEnvironmentVariable("KIVELO_BENCH_VIDEO");
    if (file.isEmpty())
        file = QDir(mediaDir()).filePath(QStringLiteral("sample-1080p.mp4"));
    if (!QFileInfo::exists(file)) {
        state.SkipWithError("no sample-1080p.mp4: run scripts/make-sample-media 1080p");
        return;
    }
    for (auto _ : state) {
        double app = 0;
        {
            PlayerWindow run(QUrl::fromLocalFile(file).toString());
            if (!run.waitForFirstFrame()) {
                state.SkipWithError("no frame drawn");
                return;
            }
            // As watched: the controls hide a few seconds after playback starts.
            if (run.player->controlsVisible() &&
                !qEnvironmentVariableIsSet("KIVELO_BENCH_CONTROLS"))
                run.player->toggleControls();
            QEventLoop fade;
            QTimer::singleShot(300, &fade, &QEventLoop::quit); // the fade-out
            fade.exec();
            int frames = 0;
            QObject::connect(run.window.get(), &QQuickWindow::frameSwapped, run.window.get(),
                             [&frames] { ++frames; });
            const double before = processCpuSeconds();
            // The app's own event loop, as it runs while the user watches.
            QEventLoop loop;
            QTimer::singleShot(kPlaySeconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
            app = processCpuSeconds() - before;
            std::printf("app: %d frames drawn in %d s, position %lld ms\n", frames, kPlaySeconds,
                        static_cast<long long>(run.player->position()));
        }
        const double standalone = standaloneMpvCpuSeconds(file, false);
        const double standaloneGl = standaloneMpvCpuSeconds(file, true);
        if (standalone <= 0 || standaloneGl <= 0) {
            state.SkipWithError("the standalone mpv did not run");
            return;
        }
        state.counters["app_cpu_s"] = app;
        state.counters["mpv_cpu_s"] = standalone;
        state.counters["mpv_gl_cpu_s"] = standaloneGl;
        state.counters["ratio"] = app / standalone;
        state.counters["ratio_gl"] = app / standaloneGl;
        std::printf("playing 1080p for %d s: app %.2f s CPU; standalone mpv %.2f s (its own "
                    "choice, SDL), ratio %.2f; standalone mpv on OpenGL %.2f s, ratio %.2f\n",
                    kPlaySeconds, app, standalone, app / standalone, standaloneGl,
                    app / standaloneGl);
    }
}
BENCHMARK(PlaybackCpu)->Iterations(3)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
