// Claims the one-copy lock of a data folder the way the app does at start-up
// and says what came of it; the single-instance tests run several of these.
//
// Usage: kivelo_instance_probe <data folder> [wait ms]
// Prints "primary", "handed-over" or "unreachable" (and, on standard error,
// the message the app shows for it). A primary then prints
// "activated" for each later launch and runs until killed or its standard
// input closes. Exit status: 0, or 1 when unreachable.
#include "platform/single_instance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

using kivelo::SingleInstance;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    const int waitMs = argc > 2 ? std::atoi(argv[2]) : 5000;
    switch (instance.claim(waitMs)) {
    case SingleInstance::Claim::HandedOver:
        std::printf("handed-over\n");
        return 0;
    case SingleInstance::Claim::Unreachable:
        std::printf("unreachable\n");
        std::fprintf(stderr, "%s\n", qPrintable(instance.unreachableMessage()));
        return 1;
    case SingleInstance::Claim::Primary:
        break;
    }
    std::printf("primary\n");
    std::fflush(stdout);
    QObject::connect(&instance, &SingleInstance::activationRequested, [] {
        std::printf("activated\n");
        std::fflush(stdout);
    });
    // Ends when the test closes our input, as a user closes the app.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char byte;
        if (::read(STDIN_FILENO, &byte, 1) <= 0)
            QCoreApplication::quit();
    });
    return app.exec();
}
