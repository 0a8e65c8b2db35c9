// Start-up: the window comes first, with the splash alone, made as soon as
// the typefaces and the frame's QML (each loading on a thread of its own) are
// in; the process-wide services start once its first frame has been drawn.
// A failure before the window is shown ends the program with a console line
// saying why; a service that cannot start ends it too, window and all.
#include "build_config.h"
#include "platform/gui/desktop_opener.h"
#include "platform/gui/window_placement.h"
#include "platform/platform.h"
#include "platform/single_instance.h"
#include "platform/sqlite_check.h"
#include "platform/startup_trace.h"
#include "screens/shell/app_frame.h"
#include "services/background_tasks.h"
#include "services/download_notifier.h"
#include "services/history_db.h"
#include "services/new_release_notifier.h"
#include "widgets/artwork_provider.h"
#include "widgets/network_image_cache.h"

#include <QFuture>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTranslator>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

namespace {

// The application frame: the window and its first screen, the splash.
QUrl frameUrl()
{
    return QUrl(QStringLiteral("qrc:/Kivelo/screens/shell/KiveloApp.qml"));
}

// The translation for the user's languages, when one is installed: first
// those built into the program, then kivelo_<language>.qm files placed in the
// installed translations folder (share/kivelo/translations beside bin/).
// None found leaves the texts in English, which needs no file.
void installTranslation(QTranslator &translator)
{
    const QString installed =
        QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kivelo/translations");
    for (const QString &folder : {QStringLiteral(":/i18n"), installed}) {
        if (translator.load(QLocale(), QStringLiteral("kivelo"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(&translator);
            return;
        }
    }
}

// Queued, so it also ends the program when start-up finishes before the event loop runs.
void exitWithFailure()
{
    QMetaObject::invokeMethod(
        qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

// The process-wide services the screens take for granted, each ready before
// the next starts. They start once the window has drawn its first frame, so
// that frame waits for none of them. The splash moves on at that frame too:
// the sync it starts makes the database engine if it asks first (there is
// only ever one), and announces new titles only once the catalogue has come
// over the network, by which time the notice facility is set up.
QCoro::Task<> startServices()
{
    try {
        // The database engine with its worker thread. The file itself opens
        // on first use, once the splash screen starts the first sync.
        kivelo::HistoryDb::instance();
        // Desktop notices need their facility before a download reports
        // progress or the first sync announces new titles; both notifiers
        // set up the same facility.
        co_await kivelo::DownloadNotifier::instance().init();
        co_await kivelo::NewReleaseNotifier::instance().init();
        // The six-hourly catalogue refresh; its first tick is one period away.
        co_await kivelo::BackgroundTasks::init();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivelo: start-up failed: %s\n", e.what());
        exitWithFailure();
        co_return;
    }
    kivelo::traceStartup("services-ready");
}

// The application frame, whose first screen is the splash, once the typefaces
// are in: the window lays out text as it is made.
QCoro::Task<> showFrame(QQmlApplicationEngine &engine, QFuture<void> typefaces,
                        std::function<void(QQuickWindow *)> windowCreated)
{
    co_await typefaces;
    engine.load(frameUrl());
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "kivelo: the application window could not be created\n");
        exitWithFailure();
        co_return;
    }
    kivelo::traceStartup("window-created");
    if (auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()))
        windowCreated(window);
}

} // namespace

int main(int argc, char *argv[])
{
    kivelo::traceStartup("main");
    // The desktop groups windows and notices by the identity the process has
    // when its first window opens.
    kivelo::setProcessIdentity();

    // The video item draws through libmpv's OpenGL render API.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    // The toolkit's binding to the platform comes first, so platform services
    // answer from here on; the frame's settings (controls style, locale,
    // typefaces) must be in place before any window exists.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kivelo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Kivelo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ombrine Desktop"));
    // The installed desktop entry (and icon) that stands for this window.
    QGuiApplication::setDesktopFileName(QStringLiteral(KIVELO_APP_ID));
    // Before any text is made, the console's messages included.
    QTranslator translator;
    installTranslation(translator);
    // The typefaces are the program's own, not the user's: they load on a
    // worker thread from here on, while the start-up goes on, and the window
    // waits for them. However main ends, the font database must outlast their
    // loading.
    QFuture<void> typefaces = kivelo::startPreparingApplicationFrame();
    const auto typefacesIn = qScopeGuard([&typefaces] { typefaces.waitForFinished(); });

    // Filled in once this copy is the one that runs; declared before the
    // engine, whose image provider uses it, so that it outlasts the engine.
    std::optional<kivelo::ArtworkLoader> artwork;
    // The frame's QML and the modules it imports, which are the program's own
    // too, load on the engine's loader thread from here on; making the window
    // then finds them ready.
    QQmlApplicationEngine engine;
    // The Kivelo module's qmldir is compiled in at :/Kivelo/qmldir.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent frame(&engine);
    frame.loadUrl(frameUrl(), QQmlComponent::Asynchronous);

    // One copy per user: a second launch brings the running one to the front
    // and ends here, before it reads or writes any of the user's files. The
    // lock lives in the machine's own data folder: a roaming one follows the
    // user to other machines, where no copy of this machine runs.
    kivelo::SingleInstance instance(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
    switch (instance.claim()) {
    case kivelo::SingleInstance::Claim::HandedOver:
        return 0;
    case kivelo::SingleInstance::Claim::Unreachable:
        std::fprintf(stderr, "kivelo: %s\n", qPrintable(instance.unreachableMessage()));
        return 1;
    case kivelo::SingleInstance::Claim::Primary:
        break;
    }

    // Each facility registers on its own; a failure is reported and the rest go on.
    kivelo::registerPlatformFacilities(&kivelo::makeDesktopOpener);

    // Every screen reads the local database: a SQLite library that cannot be
    // used stops the program here rather than inside a screen later.
    if (const QString error = kivelo::checkSqliteLoads(); !error.isEmpty()) {
        std::fprintf(stderr, "kivelo: SQLite cannot be used: %s\n", qPrintable(error));
        return 1;
    }

    // Artwork comes through a loader of our own: one disk cache, a time and
    // a size limit, and decoding at the drawn size off the UI thread.
    artwork.emplace(kivelo::NetworkImageCacheFactory().folder());
    engine.addImageProvider(QStringLiteral("artwork"), new kivelo::ArtworkImageProvider(&*artwork));

    // The window opens where it was left, and its placement is kept from then on.
    const kivelo::WindowPlacementStore placements;
    if (const auto saved = placements.load())
        engine.setInitialProperties(kivelo::placementProperties(*saved));
    QPointer<QQuickWindow> window;
    std::unique_ptr<kivelo::WindowPlacementKeeper> keeper;
    QObject::connect(&instance, &kivelo::SingleInstance::activationRequested, &app,
                     [&window] { kivelo::bringToFront(window); });
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &app, [&keeper] {
        if (keeper)
            keeper->flush();
    });
    showFrame(engine, typefaces, [&](QQuickWindow *created) {
        window = created;
        keeper = std::make_unique<kivelo::WindowPlacementKeeper>(created, placements);
        kivelo::whenFirstFrameDrawn(created->contentItem(), &app, [] { startServices(); });
    });
    const int status = app.exec();
    keeper.reset();
    return status;
}
