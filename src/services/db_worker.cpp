/*
 * Runs jobs on one thread in submission order: post queues under the mutex and wakes the thread,
 * run takes one job at a time, and the destructor sets the stop flag and joins once the queue is
 * empty.
 */
#include "services/db_worker.h"

#ifdef __linux__
#include <pthread.h>
#endif

namespace kivelo {

DbWorker::DbWorker()
{
    m_thread = std::thread([this] { run(); });
}

DbWorker::~DbWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread.joinable())
        m_thread.join();
}

void DbWorker::post(std::function<void()> job)
{
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void DbWorker::run()
{
#ifdef __linux__
    pthread_setname_np(pthread_self(), "kivelo-db");
#endif
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Drain the queue before stopping: a queued write is the user's data.
            if (m_jobs.empty())
                return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        // Called outside the lock, so post from any thread, a running job included, never waits on
        // a job.
        job();
    }
}

} // namespace kivelo
