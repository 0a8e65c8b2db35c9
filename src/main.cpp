// Start-up: each step finishes before the next begins; a failure before the
// window is shown ends the program with a console line saying why.
#include "platform/platform.h"
#include "platform/sqlite_check.h"
#include "services/background_tasks.h"
#include "services/history_db.h"
#include "services/new_release_notifier.h"
#include "theme/app_theme.h"
#include "widgets/network_image_cache.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <qcoro/qcorotask.h>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

namespace {

// Queued, so it also ends the program when start-up finishes before the event loop runs.
void exitWithFailure()
{
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
}

// Steps after the SQLite check, each awaited before the next; the window is
// shown only when all of them succeeded.
QCoro::Task<> startUp(QQmlApplicationEngine &engine)
{
    try {
        // The database engine with its worker thread; the file itself opens on first use.
        kivelo::HistoryDb::instance();
        co_await kivelo::NewReleaseNotifier::instance().init();
        co_await kivelo::BackgroundTasks::init();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "kivelo: start-up failed: %s\n", e.what());
        exitWithFailure();
        co_return;
    }

    engine.load(QUrl(QStringLiteral("qrc:/Kivelo/screens/KiveloApp.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "kivelo: the application window could not be created\n");
        exitWithFailure();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Each facility registers on its own; a failure is reported and the rest go on.
    kivelo::registerPlatformFacilities();

    // The video item draws through libmpv's OpenGL render API.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kivelo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Kivelo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ombrine Desktop"));

    kivelo::AppTheme::loadFonts();
    QFont appFont(kivelo::AppTheme::manrope());
    appFont.setPixelSize(14);
    QGuiApplication::setFont(appFont);

    if (const QString error = kivelo::checkSqliteLoads(); !error.isEmpty()) {
        std::fprintf(stderr, "kivelo: SQLite cannot be used: %s\n", qPrintable(error));
        return 1;
    }

    kivelo::NetworkImageCacheFactory imageCache;
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&imageCache);
    // The Kivelo module's qmldir is compiled in at :/Kivelo/qmldir.
    engine.addImportPath(QStringLiteral("qrc:/"));
    startUp(engine);
    return app.exec();
}
