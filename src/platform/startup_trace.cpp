/*
 * Writes start-up events to standard error with a millisecond time stamp when the trace variable
 * is 1; each event name is written only the first time.
 */
#include "platform/startup_trace.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QtGlobal>
#include <cstdio>

namespace kivelo {

void traceStartup(const char *event)
{
    // The variable is read once, at the first call, so a later change to the environment has no
    // effect.
    static const bool enabled = qEnvironmentVariableIntValue("KIVELO_TRACE_STARTUP") == 1;
    if (!enabled)
        return;
    static QSet<QString> seen;
    const QString name = QString::fromUtf8(event);
    if (seen.contains(name))
        return;
    seen.insert(name);
    std::fprintf(stderr, "kivelo-trace %s %lld\n", event,
                 static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
    std::fflush(stderr);
}

} // namespace kivelo
