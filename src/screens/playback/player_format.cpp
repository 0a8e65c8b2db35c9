/*
 * Turns raw player values into display text and a colour-filter matrix, with each static function
 * standing alone.
 */
#include "screens/playback/player_format.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace kivelo {

namespace {

QString twoDigits(qint64 value)
{
    // Pads to at least two digits with zeros: 5 gives "05", while 123 stays "123".
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

QString PlayerFormat::speedLabel(double rate)
{
    // Shortest text that reads back as the same number; whole rates lose their ".0".
    return QString::number(rate, 'g', QLocale::FloatingPointShortest) + QLatin1Char('x');
}

QString PlayerFormat::timeLabel(qint64 ms)
{
    // Negative times show as zero, and leftover milliseconds are dropped: 59999 gives "00:59", and
    // 3725000 (3725 s) gives "01:02:05".
    const qint64 totalSeconds = std::max<qint64>(ms, 0) / 1000;
    const qint64 hours = totalSeconds / 3600;
    const qint64 minutes = (totalSeconds / 60) % 60;
    const qint64 seconds = totalSeconds % 60;
    if (hours < 1)
        return twoDigits(minutes) + QLatin1Char(':') + twoDigits(seconds);
    return twoDigits(hours) + QLatin1Char(':') + twoDigits(minutes) + QLatin1Char(':') +
           twoDigits(seconds);
}

QString PlayerFormat::trackLabel(const QString &title, const QString &language,
                                 const QString &fallback)
{
    const QString trimmedTitle = title.trimmed();
    // A title made only of blanks falls through to the language: "  " with "eng" gives "ENG".
    if (!trimmedTitle.isEmpty())
        return trimmedTitle;
    const QString trimmedLanguage = language.trimmed();
    if (!trimmedLanguage.isEmpty())
        return trimmedLanguage.toUpper();
    return fallback;
}

QList<double> PlayerFormat::brightnessMatrix(double value)
{
    // NaN or infinity counts as 0, which leaves colours unchanged. For example, 0.2 puts an offset
    // of 51 in the fifth column of the red, green and blue rows, while alpha passes through.
    const double o =
        (std::isfinite(value) ? std::clamp(value, -kBrightnessLimit, kBrightnessLimit) : 0.0) *
        255.0;
    return {1, 0, 0, 0, o, //
            0, 1, 0, 0, o, //
            0, 0, 1, 0, o, //
            0, 0, 0, 1, 0};
}

} // namespace kivelo
