// The detail page against an in-process devserver: from the moment a title
// is handed to the page until its first frame is drawn, and, for a show,
// until the first season's episodes are listed. Each run builds the page in
// a fresh window, as a click on a card does.
//
// Prints the time per run.

#include "devserver.h"
#include "screens/shell/app_frame.h"
#include "screens/detail/detail_screen.h"
#include "services/api_service.h"
#include "services/app_context.h"
#include "services/history_db.h"
#include "widgets/artwork_provider.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlExtensionPlugin>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include "wait_until.h"
#include <memory>
#include <qcorotask.h>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

using namespace kivelo;

namespace {

/// Runs events until `done` holds or `ms` have passed.
using bench::waitUntil;

// State shared by every run: a temporary folder, the devserver serving it, the artwork loader, the
// QML engine and the fetched catalogue, all made once.
struct World
{
    QTemporaryDir dir;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<ArtworkLoader> artwork;
    std::unique_ptr<QQmlEngine> engine;
    QList<Movie> catalogue;
};

World &world()
{
    // The lambda runs only on the first call, and the World it makes with new is never deleted, so
    // it lives until the process ends.
    static World *w = [] {
        auto *made = new World;
        // Qt needs the graphics API chosen before any QQuickWindow exists, which holds because
        // main calls world() before any run makes a window.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
        prepareApplicationFrame();
        HistoryDb::setDefaultPathForTesting(made->dir.filePath(QStringLiteral("kivelo.db")));
        devserver::DevServer::Options options;
        options.dataDir = made->dir.path().toStdString();
        made->server = std::make_unique<devserver::DevServer>(options);
        const int port = made->server->start();
        // The endpoints are set before makeApiService is called below, so the catalogue fetch goes
        // to this devserver's port.
        AppContext::current().setEndpoints(
            Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:%1").arg(port)));
        made->artwork = std::make_unique<ArtworkLoader>(made->dir.filePath(QStringLiteral("art")));
        made->engine = std::make_unique<QQmlEngine>();
        made->engine->addImportPath(QStringLiteral("qrc:/"));
        made->engine->addImageProvider(QStringLiteral("artwork"),
                                       new ArtworkImageProvider(made->artwork.get()));
        // The catalogue, fetched once, as the browse pages hold it.
        auto task = AppContext::current().makeApiService().fetchMovies();
        // Every run uses this one catalogue, so no fetch is timed.
        made->catalogue = QCoro::waitFor(task);
        return made;
    }();
    return *w;
}

// Returns the first title whose isTv matches; if none does, it falls back to the catalogue's first
// title, so the show case would then time a film.
const Movie &firstOfKind(bool tv)
{
    for (const Movie &m : world().catalogue) {
        if (m.isTv == tv)
            return m;
    }
    return world().catalogue.first();
}

void BM_DetailOpen(benchmark::State &state)
{
    // Argument 0 times a film and argument 1 a show.
    const bool tv = state.range(0) == 1;
    const Movie movie = firstOfKind(tv);
    // The component is compiled once, outside the loop, so each run times only the page's creation
    // and its first frame.
    QQmlComponent component(world().engine.get(),
                            QUrl(QStringLiteral("qrc:/Kivelo/screens/detail/DetailScreen.qml")));
    if (component.isError()) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    double firstFrameMs = 0;
    double episodesMs = 0;
    for (auto _ : state) {
        QQuickWindow window;
        window.resize(1280, 800);
        window.show();
        // The clock starts only after the window is exposed, so showing the window is not part of
        // the figure.
        if (!waitUntil([&] { return window.isExposed(); }, 5000)) {
            state.SkipWithError("no window");
            return;
        }
        QElapsedTimer clock;
        clock.start();
        auto *page = qobject_cast<QQuickItem *>(component.createWithInitialProperties(
            {{QStringLiteral("movie"), QVariant::fromValue(movie)}}));
        if (!page) {
            state.SkipWithError("the page did not load");
            return;
        }
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        bool drawn = false;
        // The page is the connection's context, so the connection ends when the page is deleted at
        // the end of the run.
        QObject::connect(&window, &QQuickWindow::frameSwapped, page, [&] { drawn = true; });
        waitUntil([&] { return drawn; }, 10000);
        firstFrameMs += double(clock.nsecsElapsed()) / 1e6;
        if (tv) {
            // The condition below checks for a null controller; with no DetailScreen child it
            // stays false until the 10-second limit.
            auto *controller = page->findChild<DetailScreen *>();
            waitUntil(
                [&] {
                    return controller && !controller->seasonsLoading() &&
                           !controller->episodesLoading() && controller->episodes()->rowCount() > 0;
                },
                10000);
            // This reads the same clock as the first frame, so the figure covers the whole time
            // from creation to listed episodes.
            episodesMs += double(clock.nsecsElapsed()) / 1e6;
        }
        delete page;
    }
    // Sums divided by the iteration count (five runs) give milliseconds per run.
    state.counters["first_frame_ms"] = firstFrameMs / double(state.iterations());
    if (tv)
        state.counters["episodes_ms"] = episodesMs / double(state.iterations());
}
BENCHMARK(BM_DetailOpen)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless one is already set; it must be set before the
    // QGuiApplication is built.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    // Builds the shared state before any benchmark starts, so setup falls outside every timing.
    world();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
