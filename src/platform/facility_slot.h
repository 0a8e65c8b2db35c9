#pragma once

// The one process-wide implementation of each facility, and the stand-in
// `current()` gives until one is installed.

#include <memory>

namespace kivelo::detail {

template <typename T> std::unique_ptr<T> &facilitySlot()
{
    static std::unique_ptr<T> instance;
    return instance;
}

template <typename T, typename StandIn> T &currentFacility()
{
    auto &slot = facilitySlot<T>();
    if (!slot)
        slot = std::make_unique<StandIn>();
    return *slot;
}

} // namespace kivelo::detail
