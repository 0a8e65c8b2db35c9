#pragma once

#include <exception>
#include <qcoro/qcorotask.h>
#include <utility>

namespace kivelo::test {

namespace detail {
// A task cannot carry an exception_ptr as its value (it keeps one for itself).
struct CapturedError
{
    std::exception_ptr error;
};

template <typename T> QCoro::Task<CapturedError> captureError(QCoro::Task<T> task)
{
    CapturedError captured;
    try {
        co_await std::move(task);
    } catch (...) {
        captured.error = std::current_exception();
    }
    co_return captured;
}
} // namespace detail

/// Runs the task to its end on a nested event loop and rethrows what it threw.
/// (QCoro::waitFor never returns when the awaited task throws.)
inline void waitTask(QCoro::Task<> task)
{
    if (const auto captured = QCoro::waitFor(detail::captureError(std::move(task))); captured.error)
        std::rethrow_exception(captured.error);
}

} // namespace kivelo::test
