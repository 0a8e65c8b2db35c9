#include "app/storage_notices.h"

#include "app/notices.h"

#include <QStringList>

namespace kivelo {

namespace {

/// "3 favourites", "1 favourite"...: the program speaks English only, whose
/// plural is this simple.
QStringList keptParts(const DbKeptRows &kept)
{
    struct Part
    {
        int count;
        QString one;
        QString many;
    };
    const Part parts[] = {
        {kept.favorites, StorageNotices::tr("1 favourite"), StorageNotices::tr("%1 favourites")},
        {kept.history, StorageNotices::tr("1 history entry"),
         StorageNotices::tr("%1 history entries")},
        {kept.tvProgress, StorageNotices::tr("1 TV show position"),
         StorageNotices::tr("%1 TV show positions")},
        {kept.searches, StorageNotices::tr("1 search"), StorageNotices::tr("%1 searches")},
        {kept.issueReports, StorageNotices::tr("1 issue report"),
         StorageNotices::tr("%1 issue reports")},
    };
    QStringList result;
    for (const Part &part : parts) {
        if (part.count == 1)
            result << part.one;
        else if (part.count > 1)
            result << part.many.arg(part.count);
    }
    return result;
}

/// "a", "a and b", "a, b and c".
QString joined(const QStringList &parts)
{
    if (parts.size() <= 1)
        return parts.value(0);
    return StorageNotices::tr("%1 and %2")
        .arg(QStringList(parts.begin(), parts.end() - 1).join(StorageNotices::tr(", ")),
             parts.last());
}

void showPending()
{
    QStringList texts;
    for (const DbIncident &incident : DbIncidents::instance().take())
        texts << StorageNotices::text(incident);
    // Two at once (rare) share one notice rather than one hiding the other.
    if (!texts.isEmpty())
        Notices::instance()->show(texts.join(u' '));
}

} // namespace

void StorageNotices::listen()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    Notices *notices = Notices::instance();
    // Queued: an incident is posted from the database thread, and the ones
    // already waiting are shown once the bar that shows them is in place.
    QObject::connect(&DbIncidents::instance(), &DbIncidents::posted, notices, showPending,
                     Qt::QueuedConnection);
    QMetaObject::invokeMethod(notices, showPending, Qt::QueuedConnection);
}

QString StorageNotices::text(const DbIncident &incident)
{
    if (incident.kind == DbIncident::Kind::Unwritable)
        return unwritableText(incident.path);
    const QStringList parts = keptParts(incident.kept);
    if (parts.isEmpty())
        return tr("The local data was damaged and has been started afresh; nothing could be "
                  "kept. The damaged file was moved to %1.")
            .arg(incident.setAsidePath);
    return tr("The local data was damaged and has been started afresh; kept %1. The damaged "
              "file was moved to %2.")
        .arg(joined(parts), incident.setAsidePath);
}

QString StorageNotices::unwritableText(const QString &path)
{
    return tr("Your data cannot be saved: %1 or its folder is read-only.").arg(path);
}

} // namespace kivelo
