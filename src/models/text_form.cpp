#include "models/text_form.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace kivelo {

QString doubleText(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");

    char buffer[64];
    const double magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0 || (magnitude >= 1e-6 && magnitude < 1e21);
    const auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
    std::string text(buffer, result.ptr);

    if (plain) {
        if (text.find('.') == std::string::npos)
            text += ".0";
        return QString::fromLatin1(text);
    }
    // Scientific: "1.5e-07" -> "1.5e-7", "1e+21" stays.
    const auto e = text.find('e');
    if (e != std::string::npos && e + 2 < text.size()) {
        std::string exponentDigits = text.substr(e + 2);
        while (exponentDigits.size() > 1 && exponentDigits.front() == '0')
            exponentDigits.erase(exponentDigits.begin());
        text = text.substr(0, e + 2) + exponentDigits;
    }
    return QString::fromLatin1(text);
}

QString textForm(const nlohmann::json &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::string: {
        const auto &s = value.get_ref<const std::string &>();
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
        return doubleText(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace kivelo
