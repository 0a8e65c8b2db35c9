#pragma once

#include <QList>
#include <QString>

namespace kivelo {

/// The player's texts and numbers, worked out from values alone.
struct PlayerFormat
{
    /// How far the brightness control goes either way.
    static constexpr double kBrightnessLimit = 0.6;

    /// The shortest decimal text of `rate` followed by "x": 1 → "1x", 0.75 → "0.75x".
    static QString speedLabel(double rate);
    /// "mm:ss", or "hh:mm:ss" from an hour on.
    static QString timeLabel(qint64 ms);
    /// The trimmed title, else the trimmed language in upper case, else `fallback`.
    static QString trackLabel(const QString &title, const QString &language,
                              const QString &fallback);
    /// The 4x5 colour matrix, by rows, that adds value (clamped to ±0.6) × 255 to red,
    /// green and blue.
    static QList<double> brightnessMatrix(double value);
};

} // namespace kivelo
