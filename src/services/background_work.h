#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace kivelo {

/// Runs `work` on a thread of the global pool and hands its result, or the
/// exception it threw (of any type, unchanged), back through a QFuture that a
/// coroutine on the user-interface thread can co_await. `work` must touch no
/// object of the calling thread: copy or move in what it needs. It is
/// destroyed on the pool thread, so whatever it owns is released there too
/// (releasing 100,000 records takes tens of milliseconds).
template <typename F> auto runInBackground(F work) -> QFuture<std::invoke_result_t<F &>>
{
    using R = std::invoke_result_t<F &>;
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start(
        [promise, work = std::make_shared<F>(std::move(work))]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    (*work)();
                else
                    promise->addResult((*work)());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            // Released before the result is announced, so the awaiting side
            // never ends up holding the last reference.
            work.reset();
            promise->finish();
        });
    return future;
}

} // namespace kivelo
