#pragma once

#include "platform/media_controls.h"

#include <exception>

namespace kivelo::mpris {

/// Every request from the bus runs through here: nothing thrown by whoever
/// carries it out may reach the bus's dispatch.
template <typename Action> void guarded(const char *request, Action &&action) noexcept
{
    try {
        action();
    } catch (const std::exception &e) {
        qCWarning(lcMediaControls) << request << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcMediaControls) << request << "failed";
    }
}

} // namespace kivelo::mpris
