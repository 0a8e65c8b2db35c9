#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace kivelo::bench {

/// Runs events until `done` holds or `ms` have passed; false on the time limit.
template <typename Predicate> bool waitUntil(Predicate done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(200);
    }
    return true;
}

} // namespace kivelo::bench
