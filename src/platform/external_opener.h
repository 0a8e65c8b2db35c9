#pragma once

#include <QUrl>
#include <memory>

namespace kivelo {

/// Opens an address in the user's browser or mail program. Only http, https
/// and mailto addresses are handed to the system: a catalogue or server value
/// must never launch a local file or another program.
class ExternalOpener
{
public:
    virtual ~ExternalOpener() = default;
    virtual bool canOpen(const QUrl &address) const = 0;
    virtual bool open(const QUrl &address) = 0;

    static bool isAllowedScheme(const QUrl &address);

    static ExternalOpener &current();
    static void set(std::unique_ptr<ExternalOpener> impl);
};

} // namespace kivelo
