#pragma once

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>

namespace kivelo {

/// Key-value store that survives restarts. Only the remembered session is kept
/// here: whatever else the app keeps belongs in its database or in the
/// downloads' task list, so there is one place to look for each.
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<bool> boolValue(const QString &key) const = 0;
    virtual std::optional<QString> stringValue(const QString &key) const = 0;
    virtual void setBool(const QString &key, bool value) = 0;
    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void remove(const QString &key) = 0;

    static PreferencesStore &current();
    static void set(std::unique_ptr<PreferencesStore> impl);
};

/// The platform's native settings store (the registry on Windows, a file in
/// the user's configuration folder elsewhere); every change is written at once.
class SettingsPreferences final : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override;
    std::optional<QString> stringValue(const QString &key) const override;
    void setBool(const QString &key, bool value) override;
    void setString(const QString &key, const QString &value) override;
    void remove(const QString &key) override;

private:
    mutable QSettings m_settings{QSettings::NativeFormat, QSettings::UserScope,
                                 QStringLiteral("Kivelo"), QStringLiteral("Kivelo")};
};

} // namespace kivelo
