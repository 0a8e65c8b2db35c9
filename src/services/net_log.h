#pragma once

#include <QLoggingCategory>

namespace kivelo {

/// "kivelo.net": requests and their failures. Quiet unless enabled through
/// QT_LOGGING_RULES (e.g. "kivelo.net.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcNet)

} // namespace kivelo
