#pragma once

#include "common/guarded_call.h"
#include "platform/media_controls.h"

namespace kivelo::mpris {

/// Every request from the bus runs through here: nothing thrown by whoever
/// carries it out may reach the bus's dispatch.
template <typename Action> void guarded(const char *request, Action &&action) noexcept
{
    guardedCall(lcMediaControls, request, std::forward<Action>(action));
}

} // namespace kivelo::mpris
