#include "models/row_values.h"

#include "models/text_form.h"

#include <cmath>

namespace kivelo {

QString rowText(const QVariantMap &row, const QString &column)
{
    return textForm(row.value(column));
}

qint64 rowInteger(const QVariantMap &row, const QString &column)
{
    const QVariant value = row.value(column);
    if (!value.isValid() || value.isNull())
        return 0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        const double v = std::trunc(value.toDouble());
        // NaN and values beyond the 64-bit range have no integer to cut to.
        if (!std::isfinite(v) || v >= 9.2233720368547758e18 || v < -9.2233720368547758e18)
            return 0;
        return qint64(v);
    }
    return value.toLongLong();
}

} // namespace kivelo
