#include "widgets/artwork_provider.h"

#include "services/background_work.h"
#include "widgets/network_image_cache.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <memory>

namespace kivelo {

ArtworkLoader::ArtworkLoader(const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_manager(NetworkImageCacheFactory(cacheFolder).create(this))
{
}

ArtworkLoader::~ArtworkLoader() = default;

void ArtworkLoader::setTimeLimits(std::chrono::milliseconds stall,
                                  std::chrono::milliseconds deadline)
{
    m_stall = stall;
    m_deadline = deadline;
}

QImage ArtworkLoader::decode(const QByteArray &bytes, QSize size)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QSize original = reader.size();
    if (original.isValid() && original.width() > 0 && original.height() > 0) {
        QSize cover;
        if (size.width() > 0 && size.height() > 0) {
            cover = original.scaled(size, Qt::KeepAspectRatioByExpanding);
        } else if (size.width() > 0) {
            cover = QSize(size.width(),
                          int(qint64(original.height()) * size.width() / original.width()));
        } else if (size.height() > 0) {
            cover = QSize(int(qint64(original.width()) * size.height() / original.height()),
                          size.height());
        }
        // Only ever smaller: a picture is not blown up before it is drawn.
        if (cover.isValid() && !cover.isEmpty() && cover.width() < original.width())
            reader.setScaledSize(cover);
    }
    return reader.read();
}

quint64 ArtworkLoader::load(const QUrl &url, QSize size, Done done)
{
    const quint64 ticket = ++m_nextTicket;
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))) {
        done({}, QStringLiteral("Not a web address"));
        return ticket;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    request.setTransferTimeout(int(m_stall.count()));
    QNetworkReply *reply = m_manager->get(request);
    m_running.insert(ticket, reply);

    // The stall limit restarts on every byte; this one does not.
    auto pastDeadline = std::make_shared<bool>(false);
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, pastDeadline] {
        *pastDeadline = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(m_deadline);

    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        if (received > kMaxBytes || total > kMaxBytes)
            reply->abort();
    });
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, ticket, size, pastDeadline, limit = m_deadline,
         done = std::move(done)]() mutable {
            m_running.remove(ticket);
            reply->deleteLater();
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (*pastDeadline) {
                const qint64 ms = limit.count();
                done({},
                     ms % 1000 == 0
                         ? QStringLiteral("No whole picture from the server within %1 seconds")
                               .arg(ms / 1000)
                         : QStringLiteral("No whole picture from the server within %1 ms").arg(ms));
                return;
            }
            if (reply->error() != QNetworkReply::NoError) {
                done({}, reply->errorString());
                return;
            }
            if (status != 0 && (status < 200 || status > 299)) {
                done({}, QStringLiteral("The server answered %1").arg(status));
                return;
            }
            const QByteArray bytes = reply->readAll();
            // Decoding a large picture takes longer than a frame.
            auto *watcher = new QFutureWatcher<QImage>(this);
            connect(watcher, &QFutureWatcherBase::finished, this,
                    [watcher, done = std::move(done)]() mutable {
                        const QImage image = watcher->result();
                        watcher->deleteLater();
                        done(image, image.isNull() ? QStringLiteral("Not a picture") : QString());
                    });
            watcher->setFuture(runInBackground([bytes, size] { return decode(bytes, size); }));
        });
    return ticket;
}

void ArtworkLoader::cancel(quint64 ticket)
{
    if (auto *reply = qobject_cast<QNetworkReply *>(m_running.value(ticket)))
        reply->abort();
}

namespace {

class ArtworkResponse;

/// What a response shares with the loader's thread. The engine may delete a
/// response before its picture arrives (when it is torn down), so the
/// loader reaches the response only through here, and only while it lives.
struct ResponseLink
{
    QMutex mutex;
    ArtworkResponse *response = nullptr;
    std::atomic<bool> cancelled{false};
    std::atomic<quint64> ticket{0};
};

/// One picture asked for by the engine, answered with `finished` exactly once
/// (from the loader's thread) unless the engine let go of it first.
class ArtworkResponse : public QQuickImageResponse
{
public:
    ArtworkResponse(ArtworkLoader *loader, const QUrl &url, QSize size) : m_loader(loader)
    {
        m_link->response = this;
        const std::shared_ptr<ResponseLink> link = m_link;
        QMetaObject::invokeMethod(
            loader,
            [loader, url, size, link] {
                if (link->cancelled) {
                    deliver(link, {}, QStringLiteral("Cancelled"));
                    return;
                }
                link->ticket = loader->load(url, size, [link](QImage image, QString error) {
                    deliver(link, image, error);
                });
            },
            Qt::QueuedConnection);
    }

    ~ArtworkResponse() override
    {
        {
            QMutexLocker lock(&m_link->mutex);
            m_link->response = nullptr;
        }
        stopLoading();
    }

    QQuickTextureFactory *textureFactory() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_image.isNull() ? nullptr : QQuickTextureFactory::textureFactoryForImage(m_image);
    }

    QString errorString() const override
    {
        QMutexLocker lock(&m_mutex);
        return m_error;
    }

    void cancel() override { stopLoading(); }

private:
    static void deliver(const std::shared_ptr<ResponseLink> &link, const QImage &image,
                        const QString &error)
    {
        QMutexLocker lock(&link->mutex);
        if (!link->response)
            return;
        link->response->setResult(image, error);
        emit link->response->finished();
    }

    void setResult(const QImage &image, const QString &error)
    {
        QMutexLocker lock(&m_mutex);
        m_image = image;
        m_error = error.isEmpty() && image.isNull() ? QStringLiteral("No picture") : error;
    }

    void stopLoading()
    {
        if (m_link->cancelled.exchange(true))
            return;
        const std::shared_ptr<ResponseLink> link = m_link;
        QPointer<ArtworkLoader> loader = m_loader;
        QMetaObject::invokeMethod(
            m_loader,
            [loader, link] {
                if (loader && link->ticket)
                    loader->cancel(link->ticket);
            },
            Qt::QueuedConnection);
    }

    ArtworkLoader *m_loader;
    std::shared_ptr<ResponseLink> m_link = std::make_shared<ResponseLink>();
    mutable QMutex m_mutex;
    QImage m_image;
    QString m_error;
};

} // namespace

QQuickImageResponse *ArtworkImageProvider::requestImageResponse(const QString &id,
                                                                const QSize &requestedSize)
{
    const QUrl url(QUrl::fromPercentEncoding(id.toUtf8()));
    return new ArtworkResponse(m_loader, url, requestedSize);
}

QString ArtworkImageProvider::sourceFor(const QString &url)
{
    if (url.isEmpty())
        return {};
    return QStringLiteral("image://artwork/") + QString::fromLatin1(QUrl::toPercentEncoding(url));
}

} // namespace kivelo
