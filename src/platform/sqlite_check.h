#pragma once

#include <QString>

namespace kivelo {

/// Opens and at once closes an in-memory SQLite database, so a missing or
/// broken SQLite library stops start-up before any screen is shown rather
/// than failing later inside a screen. Returns an empty text on success,
/// otherwise what went wrong.
QString checkSqliteLoads();

} // namespace kivelo
