#pragma once

#include <QJsonValue>
#include <QString>

namespace kivelo {

/// The text form (see models/text_form.h) of a member of an account server
/// answer or of the stored user: a text unchanged, a number as written,
/// true/false, an array or object as its JSON text; null or absent as "".
QString jsonValueText(const QJsonValue &value);

} // namespace kivelo
