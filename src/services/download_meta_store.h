#pragma once

#include <QHash>
#include <QString>
#include <optional>

namespace kivelo {

/// What a download's notice shows at one published step.
struct DownloadMetaUpdate
{
    QString title;
    qint64 total = 0;                 ///< announced size in bytes, 0 if unknown
    qint64 downloaded = 0;            ///< percentage × total, not the bytes counted
    double speed = 0.0;               ///< bytes per second since the previous step
    std::optional<QString> thumbnail; ///< none for a task never registered
};

/// Per running download, what its progress notice needs, and the speed worked
/// out between two published steps. Held in memory only; an entry is replaced
/// when its task starts again and otherwise kept for the life of the process.
class DownloadMetaStore
{
public:
    /// The process-wide store, created on first use and never torn down.
    static DownloadMetaStore &instance();

    DownloadMetaStore() = default;

    /// A fresh entry for `id` (no step seen yet), replacing any earlier one.
    void registerTask(const QString &id, const QString &thumbnail, const QString &title,
                      qint64 total);

    /// The values for a published step at `progress` percent. A task never
    /// registered reads "Downloading" with zeros. The speed is 0 on the first
    /// step, when no time passed, or when the amount did not grow.
    DownloadMetaUpdate update(const QString &id, int progress);
    /// The same at a given time (ms since the Unix epoch).
    DownloadMetaUpdate update(const QString &id, int progress, qint64 nowMs);

private:
    struct Meta
    {
        QString title;
        qint64 total = 0;
        QString thumbnail;
        qint64 lastTickMs = 0;
        qint64 lastDownloaded = 0;
    };
    QHash<QString, Meta> m_metas;
};

} // namespace kivelo
