#pragma once

namespace kivelo {

/// Start-up time stamps for measuring how fast the program comes up. With the
/// environment variable KIVELO_TRACE_STARTUP=1 each call writes one line
/// "kivelo-trace <event> <ms since the Unix epoch>" to standard error, so an
/// outside script can subtract the moment it launched the process; without
/// it nothing is written. Each event is written at most once per process.
void traceStartup(const char *event);

} // namespace kivelo
