#pragma once

#include "services/http_client.h"

#include <chrono>
#include <optional>

namespace kivelo::test {

/// The program's time limits for requests, shortened for the length of a
/// test; the previous ones are back when it goes.
class HttpTimeLimits
{
public:
    HttpTimeLimits(std::chrono::milliseconds stall, std::chrono::milliseconds requestDeadline,
                   std::chrono::milliseconds catalogueDeadline)
        : m_stall(setHttpStallTimeout(stall)),
          m_requestDeadline(setHttpRequestDeadline(requestDeadline)),
          m_catalogueDeadline(setHttpCatalogueDeadline(catalogueDeadline))
    {
    }
    /// Only the stall limit; the deadlines stay as they are.
    explicit HttpTimeLimits(std::chrono::milliseconds stall) : m_stall(setHttpStallTimeout(stall))
    {
    }
    ~HttpTimeLimits()
    {
        setHttpStallTimeout(m_stall);
        if (m_requestDeadline)
            setHttpRequestDeadline(*m_requestDeadline);
        if (m_catalogueDeadline)
            setHttpCatalogueDeadline(*m_catalogueDeadline);
    }
    HttpTimeLimits(const HttpTimeLimits &) = delete;
    HttpTimeLimits &operator=(const HttpTimeLimits &) = delete;

private:
    std::chrono::milliseconds m_stall;
    std::optional<std::chrono::milliseconds> m_requestDeadline;
    std::optional<std::chrono::milliseconds> m_catalogueDeadline;
};

} // namespace kivelo::test
