#pragma once

#include <QString>
#include <memory>

namespace kivelo {

class AppVersionInfo
{
public:
    virtual ~AppVersionInfo() = default;
    virtual QString version() const = 0;
    virtual QString buildNumber() const = 0;
    /// version + "+" + build number, e.g. "1.4.0+12"; an empty build number
    /// leaves the text after "+" empty.
    QString versionText() const { return version() + QLatin1Char('+') + buildNumber(); }

    static AppVersionInfo &current();
    static void set(std::unique_ptr<AppVersionInfo> impl);
};

/// The version and build number this program was built with.
class BuildVersionInfo final : public AppVersionInfo
{
public:
    QString version() const override;
    QString buildNumber() const override;
};

} // namespace kivelo
