#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace kivelo {

/// The longest a video is taken to last: a year. Durations and positions come from the
/// stream, so a crafted file can claim anything (a container duration of 1e300 seconds);
/// held to this, every figure derived from them (microseconds for the media controls, a
/// step forward, a seek) stays well inside 64 bits.
inline constexpr qint64 kMaxMediaMs = qint64(366) * 24 * 60 * 60 * 1000;

/// Whole milliseconds within [0, kMaxMediaMs] from a time in milliseconds; what is not
/// finite is 0. The clamp comes before the conversion, which is undefined out of range.
inline qint64 clampedMediaMs(double milliseconds)
{
    if (!std::isfinite(milliseconds))
        return 0;
    return qint64(std::clamp(milliseconds, 0.0, double(kMaxMediaMs)));
}

/// Whole milliseconds (truncated) within [0, kMaxMediaMs] from a time in seconds as the
/// engine reports it; what is not finite (an unknown length) is 0.
inline qint64 mediaMsFromSeconds(double seconds)
{
    if (!std::isfinite(seconds))
        return 0;
    return clampedMediaMs(std::clamp(seconds, 0.0, double(kMaxMediaMs) / 1000.0) * 1000.0);
}

} // namespace kivelo
