/*
 * Builds the network managers QML uses to load images, each with a QNetworkDiskCache in one folder
 * fixed at construction and capped at kMaximumSize; the constructor makes that folder once.
 */
#include "widgets/network_image_cache.h"

#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QStandardPaths>

namespace kivelo {

namespace {

QString defaultFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    // Empty when the platform gives no cache location, which turns the disk cache off.
    return base.isEmpty() ? QString() : base + QStringLiteral("/artwork");
}

} // namespace

NetworkImageCacheFactory::NetworkImageCacheFactory(QString folder)
    : m_folder(folder.isEmpty() ? defaultFolder() : std::move(folder))
{
    // Made here once rather than left to each cache the engine creates.
    if (!m_folder.isEmpty())
        QDir().mkpath(m_folder);
}

QNetworkAccessManager *NetworkImageCacheFactory::create(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    if (!m_folder.isEmpty()) {
        auto *cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(m_folder);
        cache->setMaximumCacheSize(kMaximumSize);
        manager->setCache(cache);
    }
    return manager;
}

} // namespace kivelo
