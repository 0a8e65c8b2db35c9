/*
 * Draws placeholder artwork as PNG bytes: a two-colour gradient chosen from stableHash of the
 * label, a corner light, shading towards the bottom and the label as text. png() turns a size
 * class into pixels, looks for a copy cached on disk under a SHA-1 name of the artwork path and
 * label, and on a miss calls render() and caches the result. Drawing is serialised by
 * m_paintMutex, and the cache is checked again once that lock is held, so concurrent requests for
 * one picture draw it once.
 */
#include "artwork.h"

#include "catalogue.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QSaveFile>

namespace kivelo::devserver {

namespace {

// Hex SHA-1 of path, newline and label, plus ".png"; the newline keeps ("ab", "c") and ("a", "bc")
// apart.
QString cacheName(const std::string &artworkPath, const std::string &label)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayView(artworkPath.data(), static_cast<qsizetype>(artworkPath.size())));
    hash.addData(QByteArrayView("\n", 1));
    hash.addData(QByteArrayView(label.data(), static_cast<qsizetype>(label.size())));
    return QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".png");
}

// An empty file counts as missing, so an empty cache entry is drawn again.
std::optional<std::string> readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes.toStdString();
}

} // namespace

ArtworkRenderer::ArtworkRenderer(std::string cacheDir) : m_cacheDir(std::move(cacheDir)) {}

// Gives pixel width and height per size class; any other class gives nothing, which png() passes
// on. Of the three, only w780 is wider than tall.
std::optional<std::pair<int, int>> ArtworkRenderer::sizeOf(const std::string &sizeClass)
{
    if (sizeClass == "w185")
        return std::pair{185, 278};
    if (sizeClass == "w342")
        return std::pair{342, 513};
    if (sizeClass == "w780")
        return std::pair{780, 439};
    return std::nullopt;
}

std::optional<std::string> ArtworkRenderer::png(const std::string &sizeClass,
                                                const std::string &artworkPath,
                                                const std::string &label)
{
    const auto size = sizeOf(sizeClass);
    if (!size)
        return std::nullopt;

    QString cachePath;
    // With no cache directory nothing is read or written and every request renders.
    if (!m_cacheDir.empty()) {
        // Cached files sit in one subdirectory per size class.
        cachePath = QDir(QString::fromStdString(m_cacheDir))
                        .filePath(QString::fromStdString(sizeClass) + QLatin1Char('/') +
                                  cacheName(artworkPath, label));
        if (auto cached = readFile(cachePath))
            return cached;
    }

    std::lock_guard lock(m_paintMutex);
    // Another request may have drawn it while this one waited.
    if (!cachePath.isEmpty()) {
        if (auto cached = readFile(cachePath))
            return cached;
    }
    std::string bytes = render(size->first, size->second, label);
    // A failure to cache is ignored; the drawn bytes are returned either way.
    if (!cachePath.isEmpty() && QDir().mkpath(QFileInfo(cachePath).absolutePath())) {
        QSaveFile file(cachePath);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(bytes.data(), static_cast<qint64>(bytes.size()));
            file.commit();
        }
    }
    return bytes;
}

std::string ArtworkRenderer::render(int width, int height, const std::string &label) const
{
    const std::uint64_t h = stableHash(label);
    // hue is 0 to 359; hue2 lies 35 to 84 degrees further round, wrapping, so hue 340 with an
    // offset of 60 gives 40.
    const int hue = static_cast<int>(h % 360);
    const int hue2 = (hue + 35 + static_cast<int>((h >> 12) % 50)) % 360;

    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QLinearGradient base(0, 0, width, height);
    base.setColorAt(0.0, QColor::fromHsv(hue, 140, 210));
    base.setColorAt(1.0, QColor::fromHsv(hue2, 200, 70));
    painter.fillRect(image.rect(), base);

    // A soft light in one corner, so the pictures do not look flat.
    const double lx = ((h >> 24) % 2 == 0) ? width * 0.2 : width * 0.8;
    QRadialGradient light(lx, height * 0.25, std::max(width, height) * 0.6);
    light.setColorAt(0.0, QColor(255, 255, 255, 70));
    light.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(image.rect(), light);

    // Darker towards the bottom, where the text sits.
    QLinearGradient shade(0, height * 0.45, 0, height);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(0, 0, 0, 170));
    painter.fillRect(image.rect(), shade);

    // Text needs the font system, which only a GUI application provides.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // Wide images put the text bottom-left in the lower half; tall ones centre it in the lower
        // two thirds.
        const bool wide = width > height;
        const QString text = QString::fromStdString(label);
        const int margin = width / 12;
        const QRect box =
            wide ? QRect(margin, height / 2, width - 2 * margin, height / 2 - margin)
                 : QRect(margin, height / 3, width - 2 * margin, height * 2 / 3 - margin);
        const int flags =
            Qt::TextWordWrap | (wide ? (Qt::AlignLeft | Qt::AlignBottom) : Qt::AlignCenter);
        QFont font;
        font.setStyleHint(QFont::SansSerif);
        font.setBold(true);
        // Starts at an eighth of the height (wide) or width (tall) and shrinks by 2 until the
        // wrapped text fits the box. For w185 it counts 23, 21 and so on to 9; if none fits, the
        // loop ends at 7, which is then set without a fit check.
        int pixelSize = wide ? height / 8 : width / 8;
        for (; pixelSize > 8; pixelSize -= 2) {
            font.setPixelSize(pixelSize);
            const QRect needed = QFontMetrics(font).boundingRect(box, flags, text);
            if (needed.width() <= box.width() && needed.height() <= box.height())
                break;
        }
        font.setPixelSize(pixelSize);
        painter.setFont(font);
        // A translucent black copy two pixels down and right gives the white text a shadow.
        painter.setPen(QColor(0, 0, 0, 120));
        painter.drawText(box.translated(2, 2), flags, text);
        painter.setPen(Qt::white);
        painter.drawText(box, flags, text);
    }
    painter.end();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG data is collected in memory through the QBuffer and returned as a byte string.
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

} // namespace kivelo::devserver
