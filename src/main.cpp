// Start-up: each step finishes before the next begins; a failure before the
// window is shown ends the program with a console line saying why.
#include "platform/platform.h"
#include "platform/sqlite_check.h"
#include "theme/app_theme.h"
#include "widgets/network_image_cache.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(KiveloPlugin)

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
    engine.load(QUrl(QStringLiteral("qrc:/Kivelo/screens/KiveloApp.qml")));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "kivelo: the application window could not be created\n");
        return 1;
    }
    return app.exec();
}
