#include "widgets/network_image_cache.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace kivelo {

QNetworkAccessManager *NetworkImageCacheFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (!folder.isEmpty()) {
        auto *cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(folder + QStringLiteral("/artwork"));
        cache->setMaximumCacheSize(256LL * 1024 * 1024);
        manager->setCache(cache);
    }
    return manager;
}

} // namespace kivelo
