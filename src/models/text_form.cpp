/*
 * Turns JSON values and database QVariants into one common text form, so a value reads the same
 * whichever source it came from. Both textForm overloads send floating-point values through
 * doubleText. doubleText takes the shortest round-trip digits from std::to_chars and then places
 * the decimal point itself, while strings, integers, booleans and null are mapped directly.
 */
#include "models/text_form.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kivelo {

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero has no significant digits to place, and the sign of negative zero is kept.
    if (value == 0.0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // The shortest digits that read back the same value, "d.ddde±x".
    char buffer[64];
    // Scientific form gives one leading digit, so the digit string and the exponent fix the value;
    // 7.5 comes out as "7.5e+00".
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view sci(buffer, std::size_t(result.ptr - buffer));
    const bool negative = sci.front() == '-';
    const auto e = sci.find('e');
    std::string digits;
    // Collects the significant digits without sign or point: "7.5e+00" gives "75".
    for (const char c : sci.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
        if (c != '.')
            digits.push_back(c);
    }
    int exponent = 0;
    // from_chars accepts a leading '-' but not '+', so a plus sign is skipped before parsing.
    std::from_chars(sci.data() + e + (sci[e + 1] == '+' ? 2 : 1), sci.data() + sci.size(),
                    exponent);

    // Place the decimal point the way numbers are usually written out: plain
    // digits from 1e-6 up to (not including) 1e21, an exponent outside that.
    const int k = int(digits.size());
    // For 2021 ("2.021e+03") n is 4 and k is 4.
    const int n = exponent + 1; // digits before the decimal point
    std::string text = negative ? "-" : "";
    // Whole value: pad with zeros and keep ".0". For 1e20, digits "1" and n 21 give twenty zeros,
    // so the result is "100000000000000000000.0".
    if (k <= n && n <= 21) {
        text += digits;
        text.append(std::size_t(n - k), '0');
        text += ".0";
    } else if (0 < n && n <= 21) {
        text += digits.substr(0, std::size_t(n));
        text += '.';
        text += digits.substr(std::size_t(n));
    } else if (-6 < n && n <= 0) {
        text += "0.";
        text.append(std::size_t(-n), '0');
        text += digits;
    } else {
        text += digits.front();
        if (k > 1) {
            text += '.';
            text += digits.substr(1);
        }
        text += n - 1 < 0 ? "e-" : "e+";
        text += std::to_string(std::abs(n - 1));
    }
    // Every character produced is ASCII, so the Latin-1 conversion is exact.
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString textForm(const nlohmann::json &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: {
        const auto &s = value.get_ref<const std::string &>();
        // JSON strings are held as UTF-8 bytes.
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    }
    case nlohmann::json::value_t::number_integer:
        return QString::number(value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
        return QString::number(value.get<std::uint64_t>());
    case nlohmann::json::value_t::number_float:
        return doubleText(value.get<double>());
    case nlohmann::json::value_t::boolean:
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
        return QString();
    // dump writes compact JSON text for arrays and objects.
    default: // arrays and objects: their JSON text
        return QString::fromStdString(value.dump());
    }
}

QString textForm(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // Floats are widened to double first, so a float prints with the shortest digits of its
        // double value.
        return doubleText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        // Byte arrays are read as UTF-8 text.
        return QString::fromUtf8(value.toByteArray());
    default:
        // Everything else, integers and strings included, goes through QVariant::toString.
        return value.toString();
    }
}

} // namespace kivelo
