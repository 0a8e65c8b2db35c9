// GoogleTest entry point with a Qt application object, so coroutines,
// network replies and timers have an event loop to run on.
#include <QCoreApplication>
#include <QEvent>
#ifdef KIVELO_TEST_GUI
#include <QGuiApplication>
#endif
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests (CMake's discovery right after the build) needs no
    // application object, and a GUI one would need a display.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();
#ifdef KIVELO_TEST_GUI
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    const int result = RUN_ALL_TESTS();
    // Replies whose deletion is still queued are deleted while Qt's HTTP
    // thread still runs, so the thread-side half each hands over is freed
    // there rather than left to a thread that has stopped.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return result;
}
