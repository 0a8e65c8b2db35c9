/*
 * Decides which addresses may be opened outside the program and keeps the process-wide opener.
 * Until set() installs one, current() gives an opener that refuses every address.
 */
#include "platform/external_opener.h"

#include "platform/facility_slot.h"

namespace kivelo {

namespace {

class NoExternalOpener final : public ExternalOpener
{
public:
    bool canOpen(const QUrl &) const override { return false; }
    bool open(const QUrl &) override { return false; }
};

} // namespace

bool ExternalOpener::isAllowedScheme(const QUrl &address)
{
    if (!address.isValid())
        return false;
    const QString scheme = address.scheme().toLower();
    // A mailto address has no host, so a non-empty path, the recipient, is required instead.
    if (scheme == QLatin1String("mailto"))
        return !address.path().isEmpty();
    // The scheme is compared in lowercase; file and other schemes, and web addresses without a
    // host, give false.
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !address.host().isEmpty();
}

ExternalOpener &ExternalOpener::current()
{
    return detail::currentFacility<ExternalOpener, NoExternalOpener>();
}
void ExternalOpener::set(std::unique_ptr<ExternalOpener> impl)
{
    detail::facilitySlot<ExternalOpener>() = std::move(impl);
}

} // namespace kivelo
