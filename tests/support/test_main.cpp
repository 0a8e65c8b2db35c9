// GoogleTest entry point with a Qt application object, so coroutines,
// network replies and timers have an event loop to run on.
#include <QCoreApplication>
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
    return RUN_ALL_TESTS();
}
