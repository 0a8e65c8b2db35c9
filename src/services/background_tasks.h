#pragma once

#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <qcorotask.h>

namespace kivelo {

class MovieRepository;

/// The periodic catalogue refresh while the program runs. One process-wide
/// timer slot: arming again cancels the earlier timer, so there are never
/// two. The first tick comes one full period after arming.
class BackgroundTasks
{
public:
    using RepositoryFactory = std::function<MovieRepository()>;

    static constexpr std::chrono::seconds kRefreshPeriod{21600};

    /// Arms the refresh with the given period (tests pass a short one).
    static QCoro::Task<> init(std::chrono::milliseconds period = kRefreshPeriod);

    /// One tick: make sure notices can be shown, then ask a fresh repository
    /// for the catalogue, which refreshes the local copy. Errors are ignored.
    static QCoro::Task<> _runOnce();

    /// The armed timer, if any (for tests).
    static QTimer *timer();
    /// Cancels the armed timer, leaving the slot empty (for tests).
    static void disarm();
    /// Replaces how a tick makes its repository (tests point it elsewhere);
    /// an empty factory restores the default.
    static void setRepositoryFactory(RepositoryFactory factory);

private:
    static BackgroundTasks &instance();

    std::unique_ptr<QTimer> m_timer;
    RepositoryFactory m_repositoryFactory;
};

} // namespace kivelo
