/*
 * Builds the one process-wide context on the first call to current().
 */
#include "services/app_context.h"

namespace kivelo {

AppContext::AppContext() : m_endpoints(Endpoints::build()) {}

AppContext &AppContext::current()
{
    static AppContext context;
    return context;
}

} // namespace kivelo
