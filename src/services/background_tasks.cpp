#include "services/background_tasks.h"

#include "services/movie_repository.h"
#include "services/new_release_notifier.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBackground, "kivelo.catalogue.refresh", QtWarningMsg)

namespace kivelo {

BackgroundTasks &BackgroundTasks::instance()
{
    static BackgroundTasks tasks;
    return tasks;
}

QCoro::Task<> BackgroundTasks::init(std::chrono::milliseconds period)
{
    BackgroundTasks &tasks = instance();
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(period);
    // Six hours need no precision; short test periods do.
    timer->setTimerType(period >= std::chrono::minutes(1) ? Qt::VeryCoarseTimer : Qt::PreciseTimer);
    QObject::connect(timer.get(), &QTimer::timeout, [] { _runOnce(); });
    // The timer must not outlive the event loop it runs on: the slot lives
    // until the process ends, longer than the application object.
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QObject::destroyed, timer.get(), [] { disarm(); });
    timer->start();
    tasks.m_timer = std::move(timer); // the earlier timer, if any, goes here
    co_return;
}

QCoro::Task<> BackgroundTasks::_runOnce()
{
    try {
        co_await NewReleaseNotifier::instance().init();
        const RepositoryFactory &factory = instance().m_repositoryFactory;
        MovieRepository repository = factory ? factory() : MovieRepository();
        co_await repository.getMovies();
    } catch (const std::exception &e) {
        qCDebug(lcBackground) << "refresh failed:" << e.what();
    }
}

QTimer *BackgroundTasks::timer()
{
    return instance().m_timer.get();
}

void BackgroundTasks::disarm()
{
    instance().m_timer.reset();
}

void BackgroundTasks::setRepositoryFactory(RepositoryFactory factory)
{
    instance().m_repositoryFactory = std::move(factory);
}

} // namespace kivelo
