#pragma once

#include <QFuture>
#include <QPromise>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace kivelo {

/// One thread that runs database jobs one after another, in the order they
/// were submitted. A job's result (or the exception it threw) is delivered
/// through a QFuture, which a coroutine on the user-interface thread awaits
/// (QCoro resumes it on the awaiting thread).
///
/// The destructor runs every job already queued, then joins the thread, so no
/// submitted job is silently dropped.
class DbWorker
{
public:
    DbWorker();
    ~DbWorker();
    DbWorker(const DbWorker &) = delete;
    DbWorker &operator=(const DbWorker &) = delete;

    /// Queues `job` and returns the future of its result. Exceptions thrown by
    /// the job are rethrown, unchanged, where the future is read.
    template <typename F> auto submit(F job) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        post([promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    job();
                else
                    promise->addResult(job());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    /// True on the worker's own thread.
    bool isWorkerThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
    void post(std::function<void()> job);
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kivelo
