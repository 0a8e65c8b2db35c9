#pragma once

#include <QString>
#include <QVariant>
#include <nlohmann/json_fwd.hpp>

namespace kivelo {

/// The text form of a value read from a server or a database row: a text
/// unchanged; an integer as its decimal digits (2021); a number written with a
/// fraction or an exponent in the shortest form that reads back the same,
/// keeping ".0" for a whole value (7.5, 2021.0); true/false as "true"/"false";
/// an array or an object as its JSON text; null as "".
QString textForm(const nlohmann::json &value);

/// Same rule for a value read from a database row (invalid or null gives "").
QString textForm(const QVariant &value);

/// Shortest decimal text of a double that reads back the same; whole values
/// keep a trailing ".0" (2021.0, 1e20 as 100000000000000000000.0); values
/// from 1e21 up and below 1e-6 use an exponent (1e+21, 1.5e-7).
QString doubleText(double value);

} // namespace kivelo
