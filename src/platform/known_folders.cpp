#include "platform/known_folders.h"

#include "platform/facility_slot.h"

#include <QDir>
#include <QStandardPaths>

namespace kivelo {

namespace {

class NoKnownFolders final : public KnownFolders
{
public:
    QString documents() const override { return {}; }
    QString downloads() const override { return {}; }
    QString applicationSupport() const override { return {}; }
};

QString existingOrMade(const QString &path)
{
    if (path.isEmpty())
        return {};
    return QDir().mkpath(path) ? QDir::cleanPath(path) : QString();
}

} // namespace

// A desktop always has documents and downloads folders; on a fresh Linux
// account the XDG folders may simply not have been made yet, so they are
// made here (downloads would otherwise land in the documents folder).
QString StandardKnownFolders::documents() const
{
    return existingOrMade(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString StandardKnownFolders::downloads() const
{
    return existingOrMade(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation));
}

QString StandardKnownFolders::applicationSupport() const
{
    return existingOrMade(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

KnownFolders &KnownFolders::current()
{
    return detail::currentFacility<KnownFolders, NoKnownFolders>();
}
void KnownFolders::set(std::unique_ptr<KnownFolders> impl)
{
    detail::facilitySlot<KnownFolders>() = std::move(impl);
}

} // namespace kivelo
