#include "platform/screen_awake.h"

#include "platform/facility_slot.h"

namespace kivelo {

namespace {

// Remembers what was asked, so the player's state reads back the same, and
// does nothing with it.
class NoScreenAwake final : public ScreenAwake
{
public:
    void enable() override { m_enabled = true; }
    void disable() override { m_enabled = false; }
    bool enabled() const override { return m_enabled; }

private:
    bool m_enabled = false;
};

} // namespace

ScreenAwake &ScreenAwake::current()
{
    return detail::currentFacility<ScreenAwake, NoScreenAwake>();
}
void ScreenAwake::set(std::unique_ptr<ScreenAwake> impl)
{
    detail::facilitySlot<ScreenAwake>() = std::move(impl);
}

} // namespace kivelo
