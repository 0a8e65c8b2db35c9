/*
 * Keeps one process-wide AppVersionInfo in a facility slot. current() falls back to an
 * implementation answering empty strings until set() installs one, such as BuildVersionInfo with
 * the values fixed at build time.
 */
#include "platform/app_version_info.h"

#include "build_config.h"
#include "platform/facility_slot.h"

namespace kivelo {

namespace {

class NoVersionInfo final : public AppVersionInfo
{
public:
    QString version() const override { return {}; }
    QString buildNumber() const override { return {}; }
};

} // namespace

QString BuildVersionInfo::version() const
{
    return QStringLiteral(KIVELO_VERSION);
}
QString BuildVersionInfo::buildNumber() const
{
    return QStringLiteral(KIVELO_BUILD_NUMBER);
}

AppVersionInfo &AppVersionInfo::current()
{
    return detail::currentFacility<AppVersionInfo, NoVersionInfo>();
}
void AppVersionInfo::set(std::unique_ptr<AppVersionInfo> impl)
{
    // Replacing the slot destroys the previous implementation, so a reference taken from current()
    // earlier must not be used after set().
    detail::facilitySlot<AppVersionInfo>() = std::move(impl);
}

} // namespace kivelo
