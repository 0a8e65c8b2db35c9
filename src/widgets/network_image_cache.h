#pragma once

#include <QQmlNetworkAccessManagerFactory>

namespace kivelo {

/// Gives QML's image loading a disk cache in the user's cache folder, so
/// artwork seen once shows at once on the next visit and without a network.
class NetworkImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    QNetworkAccessManager *create(QObject *parent) override;
};

} // namespace kivelo
