#pragma once

#include <memory>

namespace kivelo {

/// Keeps the display from blanking while a video plays.
class ScreenAwake
{
public:
    virtual ~ScreenAwake() = default;
    virtual void enable() = 0;
    virtual void disable() = 0;
    virtual bool enabled() const = 0;

    static ScreenAwake &current();
    static void set(std::unique_ptr<ScreenAwake> impl);
};

} // namespace kivelo
