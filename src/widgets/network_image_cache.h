#pragma once

#include <QQmlNetworkAccessManagerFactory>
#include <QString>

namespace kivelo {

/// Gives QML's image loading a disk cache, so artwork seen once shows at once
/// on the next visit and without a network. The engine calls `create` from
/// its image-loading thread as well as its own, so it only reads members
/// fixed at construction.
class NetworkImageCacheFactory : public QQmlNetworkAccessManagerFactory
{
public:
    /// Keeps the cache in `folder`, made when missing; an empty folder means
    /// "artwork" in the user's cache folder.
    explicit NetworkImageCacheFactory(QString folder = {});

    /// The folder the cache lives in ("" when the user has no cache folder).
    QString folder() const { return m_folder; }

    QNetworkAccessManager *create(QObject *parent) override;

    /// The most the cache keeps on disk, in bytes.
    static constexpr qint64 kMaximumSize = 256LL * 1024 * 1024;

private:
    const QString m_folder;
};

} // namespace kivelo
