/*
 * Backs the preferences interface: SettingsPreferences reads and writes through a per-user
 * QSettings and syncs after each change, while an in-memory map serves until a store is installed.
 * current() asks detail::currentFacility for the installed store, naming MemoryPreferences as the
 * type to use when none is; set() moves its argument into detail::facilitySlot.
 */
#include "platform/preferences_store.h"

#include "platform/facility_slot.h"

#include <QHash>
#include <QVariant>

namespace kivelo {

namespace {

// Forgotten when the process ends: the stand-in until a store is installed.
class MemoryPreferences final : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override
    {
        const auto it = m_values.find(key);
        // The type must match exactly: a key set with setString reads back from boolValue as
        // nullopt.
        if (it == m_values.end() || it->typeId() != QMetaType::Bool)
            return std::nullopt;
        return it->toBool();
    }
    std::optional<QString> stringValue(const QString &key) const override
    {
        const auto it = m_values.find(key);
        if (it == m_values.end() || it->typeId() != QMetaType::QString)
            return std::nullopt;
        return it->toString();
    }
    void setBool(const QString &key, bool value) override { m_values.insert(key, value); }
    void setString(const QString &key, const QString &value) override
    {
        m_values.insert(key, value);
    }
    void remove(const QString &key) override { m_values.remove(key); }

private:
    QHash<QString, QVariant> m_values;
};

} // namespace

std::optional<bool> SettingsPreferences::boolValue(const QString &key) const
{
    const QVariant v = m_settings.value(key);
    if (!v.isValid())
        return std::nullopt;
    // QSettings' INI backend reads booleans back as the texts "true"/"false".
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    // Text other than exactly "true" or "false", such as "yes" or "1", gives nullopt.
    const QString text = v.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<QString> SettingsPreferences::stringValue(const QString &key) const
{
    const QVariant v = m_settings.value(key);
    if (!v.isValid())
        return std::nullopt;
    // A value written with setBool reads back here as "true" or "false".
    return v.toString();
}

void SettingsPreferences::setBool(const QString &key, bool value)
{
    m_settings.setValue(key, value);
    // Syncing after each write puts the change on disk before returning, one write per call.
    m_settings.sync();
}

void SettingsPreferences::setString(const QString &key, const QString &value)
{
    m_settings.setValue(key, value);
    m_settings.sync();
}

void SettingsPreferences::remove(const QString &key)
{
    m_settings.remove(key);
    m_settings.sync();
}

PreferencesStore &PreferencesStore::current()
{
    return detail::currentFacility<PreferencesStore, MemoryPreferences>();
}
void PreferencesStore::set(std::unique_ptr<PreferencesStore> impl)
{
    detail::facilitySlot<PreferencesStore>() = std::move(impl);
}

} // namespace kivelo
