#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kivelo {

/// Reading the user's rows (history, favourites, TV progress) from a column
/// map: a text column in text form, null or missing as ""; an integer column
/// as a number cut toward zero, null, missing or out of range as 0.
QString rowText(const QVariantMap &row, const QString &column);
qint64 rowInteger(const QVariantMap &row, const QString &column);

} // namespace kivelo
