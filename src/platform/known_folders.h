#pragma once

#include <QString>
#include <memory>

namespace kivelo {

class KnownFolders
{
public:
    virtual ~KnownFolders() = default;
    /// The user's documents folder, made when missing; empty when the
    /// platform has none or it cannot be made.
    virtual QString documents() const = 0;
    /// The user's downloads folder, made when missing (a fresh account has
    /// it defined but not yet on disk); empty when the platform has none or
    /// it cannot be made.
    virtual QString downloads() const = 0;
    /// This application's per-user data folder; empty when none.
    virtual QString applicationSupport() const = 0;

    static KnownFolders &current();
    static void set(std::unique_ptr<KnownFolders> impl);
};

/// The folders as Qt's standard locations name them, made when missing.
class StandardKnownFolders final : public KnownFolders
{
public:
    QString documents() const override;
    QString downloads() const override;
    QString applicationSupport() const override;
};

} // namespace kivelo
