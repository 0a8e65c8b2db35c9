/*
 * Gives a JSON value's text form: a string unchanged, null or undefined as empty, and anything
 * else wrapped in a one-element array, reparsed with nlohmann::json and handed to textForm.
 */
#include "services/json_value_text.h"

#include "models/text_form.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <nlohmann/json.hpp>

namespace kivelo {

QString jsonValueText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull() || value.isUndefined())
        return {};
    // One rule for every other kind: the one the records use.
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Parses without throwing; a failed parse yields an empty text.
    const nlohmann::json parsed = nlohmann::json::parse(text.toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array() || parsed.empty())
        return {};
    return textForm(parsed.front());
}

} // namespace kivelo
