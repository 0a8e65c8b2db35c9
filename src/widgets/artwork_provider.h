#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QSize>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <utility>

class QNetworkAccessManager;

namespace kivelo {

/// Corners cut round when a picture is decoded: a view then draws rounded
/// artwork as it is, instead of drawing it offscreen through a mask (one
/// texture and one render pass per picture, which a screen of cards pays for
/// in memory and frame time).
struct ArtworkCorners
{
    /// In the pixels of the size asked for; 0 leaves the picture square.
    int radius = 0;
    /// Only the top corners are rounded (a picture on top of a card's text).
    bool squareBottom = false;

    bool operator==(const ArtworkCorners &) const = default;
};

/// Fetches artwork for the views: one network manager with the disk cache,
/// on the thread that made it, with a time limit for a stalled server, a
/// deadline for the whole picture (a server that trickles a byte now and then
/// never stalls) and a size limit for an answer too large to be a picture.
/// Pictures are decoded off that thread, at the size they are drawn.
class ArtworkLoader : public QObject
{
    Q_OBJECT

public:
    /// The picture, or the reason there is none.
    using Done = std::function<void(QImage image, QString error)>;

    /// Keeps the disk cache in `cacheFolder` (none when empty).
    explicit ArtworkLoader(const QString &cacheFolder, QObject *parent = nullptr);
    ~ArtworkLoader() override;

    /// Starts loading `url`, scaled to cover `size` when it is valid. `done`
    /// is called exactly once, on this object's thread. Returns a ticket for
    /// `cancel`.
    quint64 load(const QUrl &url, QSize size, Done done)
    {
        return load(url, size, {}, std::move(done));
    }
    /// The same, with `corners` cut round (see decode).
    quint64 load(const QUrl &url, QSize size, ArtworkCorners corners, Done done);
    /// Stops a load; its `done` is still called, with an error.
    void cancel(quint64 ticket);

    /// The decoded picture of `bytes`, scaled to cover `size` when that is
    /// valid (the drawn picture is cropped from it), never larger than the
    /// original. A null image when the bytes are not a picture.
    ///
    /// With rounded `corners` and a `size` of both sides, the picture is
    /// first cropped (centred) to the shape of `size`, so that drawing it
    /// there crops nothing more and the rounding lands on the drawn corners;
    /// the radius is scaled with the picture when it is smaller than `size`.
    static QImage decode(const QByteArray &bytes, QSize size, ArtworkCorners corners = {});

    /// The most an answer may hold.
    static constexpr qint64 kMaxBytes = 20LL * 1024 * 1024;
    /// How long a transfer may go without a byte.
    static constexpr int kStallMs = 30'000;
    /// How long a whole picture may take, however steadily its bytes come.
    static constexpr int kDeadlineMs = 60'000;

    /// The time limits of loads started from now on. Tests shorten them; the
    /// program keeps kStallMs and kDeadlineMs.
    void setTimeLimits(std::chrono::milliseconds stall, std::chrono::milliseconds deadline);

private:
    QNetworkAccessManager *m_manager;
    std::chrono::milliseconds m_stall{kStallMs};
    std::chrono::milliseconds m_deadline{kDeadlineMs};
    quint64 m_nextTicket = 0;
    QHash<quint64, QObject *> m_running;
};

/// "image://artwork/<percent-encoded address>": the views' pictures through
/// `ArtworkLoader`; "image://artwork/corners-<radius>/<address>" and
/// ".../top-corners-<radius>/<address>" the same with rounded corners (see
/// ArtworkCorners; the radius in the pixels of the requested size). The engine asks from its image thread; the loading itself
/// happens on the loader's thread.
class ArtworkImageProvider : public QQuickAsyncImageProvider
{
public:
    explicit ArtworkImageProvider(ArtworkLoader *loader) : m_loader(loader) {}

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

    /// The provider's address for a picture at `url`; empty for an empty one.
    static QString sourceFor(const QString &url, ArtworkCorners corners = {});
    /// The address and corners an id of this provider names.
    static std::pair<QUrl, ArtworkCorners> parseId(const QString &id);

private:
    ArtworkLoader *m_loader;
};

} // namespace kivelo
