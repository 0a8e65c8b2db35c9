#pragma once

#include "platform/platform.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace kivelo::test {

/// Preferences kept in memory, so tests never touch the user's own. A value
/// reads back only as the kind it was written as.
class MemoryPreferencesStore : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override
    {
        const auto it = values.find(key);
        if (it == values.end() || it->typeId() != QMetaType::Bool)
            return std::nullopt;
        return it->toBool();
    }
    std::optional<QString> stringValue(const QString &key) const override
    {
        const auto it = values.find(key);
        if (it == values.end() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    }
    void setBool(const QString &key, bool value) override { values.insert(key, value); }
    void setString(const QString &key, const QString &value) override { values.insert(key, value); }
    void remove(const QString &key) override { values.remove(key); }

    /// Installs a fresh store as the process-wide one and returns it; it
    /// stays installed until something else is.
    static MemoryPreferencesStore *install()
    {
        auto store = std::make_unique<MemoryPreferencesStore>();
        MemoryPreferencesStore *installed = store.get();
        PreferencesStore::set(std::move(store));
        return installed;
    }

    QHash<QString, QVariant> values;
};

} // namespace kivelo::test
