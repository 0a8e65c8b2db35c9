// The yardstick for the app's first frame: an empty Qt Quick window made with
// the settings the app starts with (OpenGL scene graph, the same platform),
// which writes "kivelo-trace empty-window-first-frame <ms>" once its first
// frame has been drawn (with KIVELO_TRACE_STARTUP=1, as the app does).
// scripts/bench-startup starts it beside the app and prints the ratio.
#include "platform/startup_trace.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cstdio>

int main(int argc, char *argv[])
{
    kivelo::traceStartup("main");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\n"
                                      "Window { width: 1280; height: 800; visible: true }\n"));
    if (engine.rootObjects().isEmpty()) {
        std::fprintf(stderr, "kivelo_empty_window: the window could not be created\n");
        return 1;
    }
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst());
    if (!window)
        return 1;
    // As the app marks its splash: the frame has been swapped and the GUI
    // thread has heard of it.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] { kivelo::traceStartup("empty-window-first-frame"); },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    return app.exec();
}
