#pragma once

#include <QString>
#include <nlohmann/json_fwd.hpp>

// Readers for one member of a JSON object from a remote service, by the kind
// the record expects. A text-kind member takes any value (its text form); a
// number-kind member must be a number, absent or null, and anything else
// throws FormatError naming the member.
namespace kivelo::json_fields {

/// Text form of the member; "" when absent or null.
QString text(const nlohmann::json &object, const char *key);

/// Number-kind member cut toward zero; 0 when absent or null, or when the
/// value does not fit a signed 64-bit integer.
qint64 integer(const nlohmann::json &object, const char *key);

/// As `integer`, for fields of type int; 0 when the value does not fit an int.
int smallInteger(const nlohmann::json &object, const char *key);

/// Number-kind member as a double; 0 when absent or null.
double real(const nlohmann::json &object, const char *key);

/// Checks that a member not kept by the record is of kind number.
void requireNumberKind(const nlohmann::json &object, const char *key);

/// Throws FormatError unless `value` is a JSON object; `what` names it.
void requireObject(const nlohmann::json &value, const QString &what);

/// Cuts a JSON number toward zero; 0 when it does not fit a signed 64-bit
/// integer. Not a number gives 0.
qint64 truncatedNumber(const nlohmann::json &number);

/// Cuts a double toward zero; 0 when it does not fit a signed 64-bit integer.
qint64 truncatedDouble(double value);

/// Name of a JSON value's kind for messages ("a string", "an array", ...).
QString kindName(const nlohmann::json &value);

} // namespace kivelo::json_fields
