// Start-up: each step finishes before the next begins; a failure before the
// window is shown ends the program with a console line saying why.
#include "platform/platform.h"
#include "platform/sqlite_check.h"
#include "platform/startup_trace.h"
#include "screens/app_frame.h"
#include "services/new_release_notifier.h"
#include "widgets/network_image_cache.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <exception>
#include <qcorotask.h>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

namespace {

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "kivelo: %s: %s\n", what, qPrintable(detail));
    QCoreApplication::exit(1);
}

// Steps 3 to 7, on the running event loop (the notification services talk
// to the desktop over D-Bus).
QCoro::Task<> startUp(QQmlApplicationEngine &engine)
{
    try {
        co_await kivelo::NewReleaseNotifier::instance().init();
    } catch (const std::exception &error) {
        fail("start-up failed", QString::fromUtf8(error.what()));
        co_return;
    }

    // 7. The application frame, whose first screen is the splash. The Kivelo
    // module's qmldir is compiled in at :/Kivelo/qmldir.
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(QStringLiteral("qrc:/Kivelo/screens/KiveloApp.qml")));
    if (engine.rootObjects().isEmpty()) {
        fail("start-up failed", QStringLiteral("the application window could not be created"));
        co_return;
    }
    kivelo::traceStartup("window-created");
}

} // namespace

int main(int argc, char *argv[])
{
    kivelo::traceStartup("main");
    // Each facility registers on its own; a failure is reported and the rest go on.
    kivelo::registerPlatformFacilities();

    // The video item draws through libmpv's OpenGL render API.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    // 1. The toolkit's binding to the platform.
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Kivelo"));
    QGuiApplication::setOrganizationName(QStringLiteral("Kivelo"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Ombrine Desktop"));
    kivelo::prepareApplicationFrame();

    // 2. A SQLite library that cannot be used stops the program before any screen.
    if (const QString error = kivelo::checkSqliteLoads(); !error.isEmpty()) {
        std::fprintf(stderr, "kivelo: SQLite cannot be used: %s\n", qPrintable(error));
        return 1;
    }

    kivelo::NetworkImageCacheFactory imageCache;
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&imageCache);
    QTimer::singleShot(0, &app, [&engine] { startUp(engine); });
    return app.exec();
}
