#pragma once

#include "platform/screen_awake.h"

#include <QtGlobal>
#include <optional>

namespace kivelo {

/// Inhibits the screen saver through the freedesktop D-Bus interface
/// (org.freedesktop.ScreenSaver) on the session bus; without a screen saver
/// service on the bus it does nothing.
class DbusScreenAwake final : public ScreenAwake
{
public:
    void enable() override;
    void disable() override;
    bool enabled() const override { return m_enabled; }

private:
    void release();

    bool m_enabled = false;
    quint64 m_generation = 0;
    std::optional<uint> m_cookie;
};

} // namespace kivelo
