/*
 * Reads typed members of JSON objects under one policy: numbers must be numbers, absent or null,
 * while texts accept anything. numberMember does the lookup and kind check that integer,
 * smallInteger, real and requireNumberKind share. truncatedNumber and truncatedDouble turn any
 * JSON number into a qint64 by cutting toward zero, with 0 for values that do not fit.
 */
#include "models/json_fields.h"

#include "models/text_form.h"
#include "common/errors.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace kivelo::json_fields {

namespace {

const nlohmann::json *numberMember(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    // Absent and null both give nullptr, so callers fall back to 0 without throwing.
    if (it == object.end() || it->is_null())
        return nullptr;
    if (!it->is_number()) {
        // For example: Member "id" holds a string where a number belongs.
        throw FormatError(QStringLiteral("Member \"%1\" holds %2 where a number belongs")
                              .arg(QString::fromUtf8(key), kindName(*it)));
    }
    return &*it;
}

} // namespace

QString kindName(const nlohmann::json &value)
{
    switch (value.type()) {
    case nlohmann::json::value_t::null:
        return QStringLiteral("null");
    case nlohmann::json::value_t::object:
        return QStringLiteral("an object");
    case nlohmann::json::value_t::array:
        return QStringLiteral("an array");
    case nlohmann::json::value_t::string:
        return QStringLiteral("a string");
    case nlohmann::json::value_t::boolean:
        return QStringLiteral("a boolean");
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
        return QStringLiteral("a number");
    default:
        return QStringLiteral("no value");
    }
}

qint64 truncatedNumber(const nlohmann::json &number)
{
    // Unsigned first: the library counts unsigned numbers as integers too.
    if (number.is_number_unsigned()) {
        const auto v = number.get<std::uint64_t>();
        // An unsigned value above 2^63-1, such as 2^64-1, gives 0 rather than wrapping to a
        // negative number.
        return v > std::uint64_t(std::numeric_limits<qint64>::max()) ? 0 : qint64(v);
    }
    if (number.is_number_integer())
        return number.get<std::int64_t>();
    if (number.is_number_float())
        return truncatedDouble(number.get<double>());
    return 0;
}

qint64 truncatedDouble(double value)
{
    // trunc runs first, so -2.7 gives -2, and a value like 1e19 is caught by the range check
    // before the cast, where it would not fit.
    const double v = std::trunc(value);
    // 2^63 is exactly representable; anything at or above it does not fit.
    if (!std::isfinite(v) || v >= 9223372036854775808.0 || v < -9223372036854775808.0)
        return 0;
    return qint64(v);
}

QString text(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    return it == object.end() ? QString() : textForm(*it);
}

qint64 integer(const nlohmann::json &object, const char *key)
{
    const nlohmann::json *value = numberMember(object, key);
    return value ? truncatedNumber(*value) : 0;
}

int smallInteger(const nlohmann::json &object, const char *key)
{
    const qint64 value = integer(object, key);
    // A value such as 3,000,000,000 fits qint64 but not int, so it gives 0 here.
    return value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()
               ? 0
               : int(value);
}

double real(const nlohmann::json &object, const char *key)
{
    const nlohmann::json *value = numberMember(object, key);
    return value ? value->get<double>() : 0.0;
}

void requireNumberKind(const nlohmann::json &object, const char *key)
{
    // This is called only for its throw; the pointer is discarded.
    numberMember(object, key);
}

void requireObject(const nlohmann::json &value, const QString &what)
{
    // For example: "A download task is an array, not an object".
    if (!value.is_object())
        throw FormatError(QStringLiteral("%1 is %2, not an object").arg(what, kindName(value)));
}

} // namespace kivelo::json_fields
