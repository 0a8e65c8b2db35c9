/*
 * Supplies an ExternalOpener over Qt's desktop services. Because open checks the scheme itself, a
 * caller that skips canOpen still cannot pass a refused address to the system.
 */
#include "platform/gui/desktop_opener.h"

#include <QDesktopServices>

namespace kivelo {

namespace {

class DesktopServicesOpener final : public ExternalOpener
{
public:
    bool canOpen(const QUrl &address) const override { return isAllowedScheme(address); }
    bool open(const QUrl &address) override
    {
        return isAllowedScheme(address) && QDesktopServices::openUrl(address);
    }
};

} // namespace

std::unique_ptr<ExternalOpener> makeDesktopOpener()
{
    return std::make_unique<DesktopServicesOpener>();
}

} // namespace kivelo
