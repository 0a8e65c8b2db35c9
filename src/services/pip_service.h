#pragma once

#include <qcorotask.h>

namespace kivelo {

/// Picture-in-picture for the player. The desktop program has none (its window can be
/// made small like any other), so the player leaves out every control for it.
class PipService
{
public:
    static QCoro::Task<bool> isSupported() { co_return false; }
};

} // namespace kivelo
