/*
 * Fetches pictures over HTTP or HTTPS for the QML image engine, shrinks them while decoding on a
 * background thread and can round their corners. The provider reads an image id into an address
 * and a corner shape and creates one response per request. The response queues a load onto the
 * loader's thread, and the reply, a deadline timer and the background decode end in a callback
 * that a shared link passes back to the response only while it still lives. Cancelling goes the
 * other way, through the same link and the loader's ticket table, and sourceFor writes exactly the
 * ids that parseId reads.
 */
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
#include <QPainter>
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

// Both limits are read when a load starts, so loads already running keep the values they started
// with.
void ArtworkLoader::setTimeLimits(std::chrono::milliseconds stall,
                                  std::chrono::milliseconds deadline)
{
    m_stall = stall;
    m_deadline = deadline;
}

namespace {

/// `image` cropped (centred) to the shape of `size`, its corners cut round.
QImage roundCorners(const QImage &image, QSize size, ArtworkCorners corners)
{
    // Example: a 100x50 box and a 300x300 picture give a 300x150 shape, cropped from y 75; a
    // radius of 8 becomes 8 * 300 / 100 = 24.
    QSize shape = size.scaled(image.size(), Qt::KeepAspectRatio);
    // A 1x1 picture in a 100x1 box scales to 1x0; this keeps at least one pixel to paint into.
    shape = shape.expandedTo(QSize(1, 1));
    const QRect crop(
        QPoint((image.width() - shape.width()) / 2, (image.height() - shape.height()) / 2), shape);
    // A picture smaller than the box is drawn larger: so is its radius.
    const qreal radius = qreal(corners.radius) * shape.width() / size.width();
    QImage rounded(shape, QImage::Format_ARGB32_Premultiplied);
    rounded.fill(Qt::transparent);
    QPainter painter(&rounded);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The brush starts at the origin, so the crop's top-left corner lands on the result's top-left
    // corner.
    painter.setBrush(QBrush(image.copy(crop)));
    // A square bottom: the rounded outline reaches past the lower edge and
    // the picture's own edge cuts it there.
    const qreal reach = corners.squareBottom ? radius : 0;
    // With a square bottom the rectangle is one radius taller, so its lower round corners fall
    // outside the image and are clipped away.
    painter.drawRoundedRect(QRectF(0, 0, shape.width(), shape.height() + reach), radius, radius);
    painter.end();
    return rounded;
}

} // namespace

QImage ArtworkLoader::decode(const QByteArray &bytes, QSize size, ArtworkCorners corners)
{
    // QBuffer needs a non-const byte array to read from.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    // Only the header is read here, so the target size is known before any pixels are decoded.
    const QSize original = reader.size();
    if (original.isValid() && original.width() > 0 && original.height() > 0) {
        QSize cover;
        if (size.width() > 0 && size.height() > 0) {
            // Example: 2000x1000 into 300x300 gives 600x300, which covers the box; roundCorners
            // later crops it to 300x300 from x 150.
            cover = original.scaled(size, Qt::KeepAspectRatioByExpanding);
        } else if (size.width() > 0) {
            // Only a width: 2000x1000 at width 300 gives 300x150; the 64-bit product keeps large
            // sides from overflowing.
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
    QImage image = reader.read();
    // Rounding needs a positive radius and both box sides; otherwise the decoded picture, possibly
    // null, is returned as it is.
    if (image.isNull() || corners.radius <= 0 || size.width() <= 0 || size.height() <= 0)
        return image;
    return roundCorners(image, size, corners);
}

quint64 ArtworkLoader::load(const QUrl &url, QSize size, ArtworkCorners corners, Done done)
{
    // A ticket is used even when the address is refused, and in that case done runs before load
    // returns.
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
    // The ticket table is what cancel looks the reply up in.
    m_running.insert(ticket, reply);

    // The stall limit restarts on every byte; this one does not.
    auto pastDeadline = std::make_shared<bool>(false);
    // The timer is the reply's child, so it dies with the reply; the shared flag lets the finished
    // handler tell a deadline abort from any other abort, since both finish with an error.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, [reply, pastDeadline] {
        *pastDeadline = true;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, deadline, &QTimer::stop);
    deadline->start(m_deadline);

    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
        // The total is -1 when the server gives no length, so then only the received count can
        // stop the download.
        if (received > kMaxBytes || total > kMaxBytes)
            reply->abort();
    });
    connect(
        reply, &QNetworkReply::finished, this,
        [this, reply, ticket, size, corners, pastDeadline, limit = m_deadline,
         done = std::move(done)]() mutable {
            // The ticket is dropped first, so a later cancel finds nothing; the reply is deleted
            // later because its own signal is still running.
            m_running.remove(ticket);
            reply->deleteLater();
            // With no HTTP status the attribute reads 0, which the status check below lets
            // through.
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (*pastDeadline) {
                const qint64 ms = limit.count();
                // Example: a 15000 ms limit reads "within 15 seconds", a 2500 ms one "within 2500
                // ms".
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
            watcher->setFuture(
                runInBackground([bytes, size, corners] { return decode(bytes, size, corners); }));
        });
    return ticket;
}

void ArtworkLoader::cancel(quint64 ticket)
{
    // An unknown or finished ticket gives null and nothing happens; an abort still ends in
    // finished, so done runs with the reply's error.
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
    // Guards the response pointer; deliver holds it across setResult and finished, so the
    // destructor waits for a delivery in progress.
    QMutex mutex;
    ArtworkResponse *response = nullptr;
    std::atomic<bool> cancelled{false};
    // Zero until the queued load has run and stored the loader's ticket.
    std::atomic<quint64> ticket{0};
};

/// One picture asked for by the engine, answered with `finished` exactly once
/// (from the loader's thread) unless the engine let go of it first.
class ArtworkResponse : public QQuickImageResponse
{
public:
    // The load is queued onto the loader's thread; only the shared link, not this object, is
    // captured.
    ArtworkResponse(ArtworkLoader *loader, const QUrl &url, QSize size, ArtworkCorners corners)
        : m_loader(loader)
    {
        m_link->response = this;
        const std::shared_ptr<ResponseLink> link = m_link;
        QMetaObject::invokeMethod(
            loader,
            [loader, url, size, corners, link] {
                // Cancelled before the load ever started: the answer is given at once, without a
                // request.
                if (link->cancelled) {
                    deliver(link, {}, QStringLiteral("Cancelled"));
                    return;
                }
                link->ticket =
                    loader->load(url, size, corners, [link](QImage image, QString error) {
                        deliver(link, image, error);
                    });
            },
            Qt::QueuedConnection);
    }

    ~ArtworkResponse() override
    {
        {
            // Clearing the pointer first means a delivery either finishes before this or finds no
            // response.
            QMutexLocker lock(&m_link->mutex);
            m_link->response = nullptr;
        }
        stopLoading();
    }

    QQuickTextureFactory *textureFactory() const override
    {
        QMutexLocker lock(&m_mutex);
        // A new texture factory is made from the stored picture on each call, and there is none
        // when the picture is null.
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
        // A null picture with no error still gets a message, so the engine always sees why.
        m_error = error.isEmpty() && image.isNull() ? QStringLiteral("No picture") : error;
    }

    void stopLoading()
    {
        // The exchange makes stopping happen once, so a cancel followed by destruction queues one
        // cancel only.
        if (m_link->cancelled.exchange(true))
            return;
        const std::shared_ptr<ResponseLink> link = m_link;
        QPointer<ArtworkLoader> loader = m_loader;
        QMetaObject::invokeMethod(
            m_loader,
            [loader, link] {
                // Ticket zero means the load has not run yet; it will see the cancelled flag
                // itself.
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
    auto [url, corners] = parseId(id);
    return new ArtworkResponse(m_loader, url, requestedSize, corners);
}

namespace {
const QString kCornersPrefix = QStringLiteral("corners-");
const QString kTopCornersPrefix = QStringLiteral("top-corners-");
} // namespace

QString ArtworkImageProvider::sourceFor(const QString &url, ArtworkCorners corners)
{
    // An empty address gives an empty source, so no picture is asked for.
    if (url.isEmpty())
        return {};
    QString prefix;
    if (corners.radius > 0)
        prefix = (corners.squareBottom ? kTopCornersPrefix : kCornersPrefix) +
                 QString::number(corners.radius) + u'/';
    return QStringLiteral("image://artwork/") + prefix +
           QString::fromLatin1(QUrl::toPercentEncoding(url));
}

std::pair<QUrl, ArtworkCorners> ArtworkImageProvider::parseId(const QString &id)
{
    // The address is percent-encoded whole, so a '/' can only end the prefix.
    ArtworkCorners corners;
    QStringView address(id);
    const qsizetype slash = id.indexOf(u'/');
    if (slash > 0) {
        QStringView prefix = address.first(slash);
        const bool top = prefix.startsWith(kTopCornersPrefix);
        if (top || prefix.startsWith(kCornersPrefix)) {
            bool ok = false;
            const int radius =
                prefix.sliced((top ? kTopCornersPrefix : kCornersPrefix).size()).toInt(&ok);
            // A prefix that is not a number from 1 to 10000 is not taken off, and the whole id,
            // prefix included, is read as the address.
            if (ok && radius > 0 && radius <= 10'000) {
                corners = {radius, top};
                address = address.sliced(slash + 1);
            }
        }
    }
    // Example: "corners-8/a%2Fb" gives radius 8, round on all corners, and the address "a/b".
    return {QUrl(QUrl::fromPercentEncoding(address.toUtf8())), corners};
}

} // namespace kivelo
