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
    // Test discovery runs at build time, where there may be no display for a GUI app.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
#ifdef KIVELO_TEST_GUI
    QGuiApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
