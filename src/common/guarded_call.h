#pragma once

#include <QLoggingCategory>

#include <exception>

namespace kivelo {

/// Runs an action for a caller that must not see an exception: a request
/// from the desktop bus, a signal from a facility, a timer. What is thrown
/// is logged under the given category and goes no further.
template <typename Action>
void guardedCall(const QLoggingCategory &(*category)(), const char *what, Action &&action) noexcept
{
    try {
        action();
    } catch (const std::exception &e) {
        qCWarning(category) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(category) << what << "failed";
    }
}

} // namespace kivelo
