#include "services/download_meta_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>

namespace kivelo {

namespace {

/// `progress` percent of `total`, halves rounded up, in whole numbers: the
/// total is whatever size the server announced, up to the largest 64-bit
/// number, and neither the product nor a double of it may stand in for it.
qint64 percentOf(qint64 total, int progress)
{
    if (total < 1)
        return 0;
    const qint64 percent = std::clamp(progress, 0, 100);
    return total / 100 * percent + (total % 100 * percent + 50) / 100;
}

} // namespace

DownloadMetaStore &DownloadMetaStore::instance()
{
    static auto *store = new DownloadMetaStore();
    return *store;
}

void DownloadMetaStore::registerTask(const QString &id, const QString &thumbnail,
                                     const QString &title, qint64 total)
{
    m_metas.insert(id, Meta{title, total, thumbnail, 0, 0});
}

DownloadMetaUpdate DownloadMetaStore::update(const QString &id, int progress)
{
    return update(id, progress, QDateTime::currentMSecsSinceEpoch());
}

DownloadMetaUpdate DownloadMetaStore::update(const QString &id, int progress, qint64 nowMs)
{
    const auto it = m_metas.find(id);
    if (it == m_metas.end())
        return DownloadMetaUpdate{QCoreApplication::translate("DownloadMetaStore", "Downloading"),
                                  0, 0, 0.0, std::nullopt};
    Meta &meta = *it;
    // From the whole percentage, so the speed moves in steps of one percent.
    const qint64 downloaded = percentOf(meta.total, progress);
    double speed = 0.0;
    const qint64 elapsed = nowMs - meta.lastTickMs;
    const qint64 grown = downloaded - meta.lastDownloaded;
    if (meta.lastTickMs >= 1 && elapsed >= 1 && grown >= 1)
        speed = double(grown) * 1000.0 / double(elapsed);
    meta.lastTickMs = nowMs;
    meta.lastDownloaded = downloaded;
    return DownloadMetaUpdate{meta.title, meta.total, downloaded, speed, meta.thumbnail};
}

} // namespace kivelo
