#include "services/background_tasks.h"

#include "services/movie_repository.h"
#include "services/new_release_notifier.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcBackground, "kivelo.catalogue.refresh", QtWarningMsg)

namespace kivelo {

namespace {
QPointer<QTimer> &timerSlot()
{
    static QPointer<QTimer> slot;
    return slot;
}

BackgroundTasks::RepositoryFactory &factorySlot()
{
    static BackgroundTasks::RepositoryFactory factory;
    return factory;
}
} // namespace

QCoro::Task<> BackgroundTasks::init(std::chrono::milliseconds period)
{
    if (QTimer *old = timerSlot())
        delete old;
    auto *timer = new QTimer;
    timer->setInterval(period);
    // Six hours need no precision; short test periods do.
    timer->setTimerType(period >= std::chrono::minutes(1) ? Qt::VeryCoarseTimer
                                                          : Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, [] { _runOnce(); });
    timer->start();
    timerSlot() = timer;
    co_return;
}

QCoro::Task<> BackgroundTasks::_runOnce()
{
    try {
        co_await NewReleaseNotifier::instance().init();
        MovieRepository repository = factorySlot() ? factorySlot()() : MovieRepository();
        co_await repository.getMovies();
    } catch (const std::exception &e) {
        qCDebug(lcBackground) << "refresh failed:" << e.what();
    }
}

QTimer *BackgroundTasks::timer() { return timerSlot(); }

void BackgroundTasks::setRepositoryFactory(RepositoryFactory factory)
{
    factorySlot() = std::move(factory);
}

} // namespace kivelo
