// The rules that make a download's file name: safe on every desktop, a video
// container's extension, compared as the volume compares names.
#include "services/download_file_name.h"

#include "services/download_service.h"

#include <QFileInfo>
#include <QSet>
#include <QStringView>
#include <QUrl>

namespace kivelo {

namespace {

bool isTrimmedAtEnd(QChar c)
{
    return c == QLatin1Char('.') || c.isSpace();
}

void chopTrailingDotsAndBlanks(QString &text)
{
    while (!text.isEmpty() && isTrimmedAtEnd(text.back()))
        text.chop(1);
}

/// Drops the last code point (both halves of a surrogate pair).
void chopCodePoint(QString &text)
{
    text.chop(1);
    if (!text.isEmpty() && text.back().isHighSurrogate())
        text.chop(1);
}

/// The length `text` has once chopCodePoint has been applied to it until at
/// most `limit` UTF-16 units are left, found without building any of the
/// shorter texts on the way.
qsizetype lengthChoppedTo(const QString &text, qsizetype limit)
{
    qsizetype length = text.size();
    while (length > limit && length > 0) {
        --length;
        if (length > 0 && text.at(length - 1).isHighSurrogate())
            --length;
    }
    return length;
}

} // namespace

namespace download_names {

bool isForbiddenInNames(char16_t u)
{
    if (u < 0x20 || (u >= 0x7f && u < 0xa0))
        return true;
    switch (u) {
    case u'\\':
    case u'/':
    case u':':
    case u'*':
    case u'?':
    case u'"':
    case u'<':
    case u'>':
    case u'|':
        return true;
    default:
        return false;
    }
}

bool isDeviceName(QStringView view)
{
    while (!view.isEmpty() && view.back().isSpace())
        view.chop(1);
    // The longest device name has 7 letters, and no text shrinks when put in
    // upper case: a longer one (a whole long title) is no device.
    if (view.size() > 7)
        return false;
    const QString base = view.toString().toUpper();
    static const QSet<QString> plain = {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                        QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (plain.contains(base))
        return true;
    if (base.size() == 4 &&
        (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const char16_t last = base.at(3).unicode();
        return (last >= u'0' && last <= u'9') || last == u'\u00B9' || last == u'\u00B2' ||
               last == u'\u00B3';
    }
    return false;
}

bool fitsNameLimits(const QString &name)
{
    return name.size() <= kMaxNameChars && name.toUtf8().size() <= kMaxNameBytes;
}

bool existsOnDisk(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace download_names

std::pair<QString, QString> DownloadService::_splitExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {name, QString()};
    return {name.left(dot), name.mid(dot)};
}

QString DownloadService::_sanitize(const QString &name)
{
    // Written in place: a title may be a million characters long.
    QString clean(name.size(), Qt::Uninitialized);
    QChar *out = clean.data();
    for (const QChar c : name)
        *out++ = download_names::isForbiddenInNames(c.unicode()) ? QLatin1Char('_') : c;
    chopTrailingDotsAndBlanks(clean);

    auto [stem, extension] = _splitExtension(clean);
    QString bare = stem;
    chopTrailingDotsAndBlanks(bare);
    if (bare.trimmed().isEmpty())
        stem = QStringLiteral("Untitled");
    const qsizetype firstDot = stem.indexOf(QLatin1Char('.'));
    if (download_names::isDeviceName(firstDot < 0 ? QStringView(stem)
                                                  : QStringView(stem).first(firstDot)))
        stem.prepend(QLatin1Char('_'));
    // An extension that long is part of the name, not a type.
    if (!download_names::fitsNameLimits(extension)) {
        stem += extension;
        extension.clear();
    }
    if (!download_names::fitsNameLimits(stem + extension)) {
        // Code points go from the end until the name fits. Every length above
        // the limit on UTF-16 units fails anyway, so the name is cut straight
        // to the first length within it: a title of any size costs one pass,
        // and the few code points the bytes' limit may still take go one by
        // one.
        stem.truncate(lengthChoppedTo(stem, download_names::kMaxNameChars - extension.size()));
        while (!stem.isEmpty() && !download_names::fitsNameLimits(stem + extension))
            chopCodePoint(stem);
        chopTrailingDotsAndBlanks(stem);
        if (stem.isEmpty())
            stem = QStringLiteral("Untitled");
    }
    return stem + extension;
}

QString DownloadService::_pathKey(const QString &path, bool caseSensitive)
{
    if (caseSensitive)
        return path;
    // Such volumes (NTFS, APFS, FAT) match names whatever their case; APFS also
    // whatever way an accented letter is composed.
    return path.normalized(QString::NormalizationForm_C).toCaseFolded();
}

bool DownloadService::_isVideoExtension(const QString &extension)
{
    static const QSet<QString> known = {
        QStringLiteral(".mp4"),  QStringLiteral(".m4v"),  QStringLiteral(".mkv"),
        QStringLiteral(".mk3d"), QStringLiteral(".webm"), QStringLiteral(".avi"),
        QStringLiteral(".mov"),  QStringLiteral(".qt"),   QStringLiteral(".ts"),
        QStringLiteral(".m2ts"), QStringLiteral(".mts"),  QStringLiteral(".mpg"),
        QStringLiteral(".mpeg"), QStringLiteral(".m2v"),  QStringLiteral(".wmv"),
        QStringLiteral(".asf"),  QStringLiteral(".flv"),  QStringLiteral(".f4v"),
        QStringLiteral(".3gp"),  QStringLiteral(".3g2"),  QStringLiteral(".ogv"),
        QStringLiteral(".vob"),
    };
    return known.contains(extension.toLower());
}

QString DownloadService::_extFromUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    const QString path = parsed.isValid() ? parsed.path(QUrl::FullyDecoded) : QString();
    const QString segment = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = segment.lastIndexOf(QLatin1Char('.'));
    // No dot, or only a leading one: no extension.
    const QString extension = dot > 0 ? segment.mid(dot) : QString();
    return _isVideoExtension(extension) ? extension : QStringLiteral(".mp4");
}

} // namespace kivelo
