#pragma once

#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

namespace kivelo {

/// One row of a query result. Column names are shared by all rows of one
/// result, so a 100,000-row read does not repeat them per row. SQLite NULL
/// reads as a null QVariant; a column the row does not have as an invalid one.
class DbRow
{
public:
    using Columns = std::shared_ptr<const QStringList>;

    DbRow() = default;
    DbRow(Columns columns, QVector<QVariant> values)
        : m_columns(std::move(columns)), m_values(std::move(values))
    {}

    /// Builds a row from name/value pairs (tests, hand-made rows).
    static DbRow fromMap(const QVariantMap &map)
    {
        auto names = std::make_shared<QStringList>(map.keys());
        QVector<QVariant> values;
        values.reserve(map.size());
        for (const auto &name : *names)
            values.append(map.value(name));
        return DbRow(std::move(names), std::move(values));
    }

    QVariant value(QStringView column) const
    {
        if (!m_columns)
            return {};
        const qsizetype index = m_columns->indexOf(column);
        return index < 0 || index >= m_values.size() ? QVariant() : m_values.at(index);
    }
    bool contains(QStringView column) const { return m_columns && m_columns->contains(column); }

    const QStringList &columns() const
    {
        static const QStringList none;
        return m_columns ? *m_columns : none;
    }
    const QVector<QVariant> &values() const { return m_values; }

    QVariantMap toMap() const
    {
        QVariantMap map;
        for (qsizetype i = 0; i < m_values.size() && m_columns && i < m_columns->size(); ++i)
            map.insert(m_columns->at(i), m_values.at(i));
        return map;
    }

private:
    Columns m_columns;
    QVector<QVariant> m_values;
};

} // namespace kivelo
