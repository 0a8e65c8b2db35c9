#pragma once

#include <exception>
#include <optional>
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
template <typename T> struct Captured
{
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T> QCoro::Task<Captured<T>> captureResult(QCoro::Task<T> task)
{
    Captured<T> captured;
    try {
        captured.value.emplace(co_await std::move(task));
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

/// The same for a task with a result: returns it, or rethrows.
template <typename T> T waitTask(QCoro::Task<T> task)
{
    auto captured = QCoro::waitFor(detail::captureResult(std::move(task)));
    if (captured.error)
        std::rethrow_exception(captured.error);
    return std::move(*captured.value);
}

} // namespace kivelo::test
