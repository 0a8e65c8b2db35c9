/*
 * Checks what the player is asked to open and the header lines sent with it. An address becomes a
 * cleaned absolute path or an encoded http or https URL, or is refused. Header lines are kept only
 * when both name and value pass character checks, and are rewritten as "Name: value".
 */
#include "player/media_request.h"

#include "player/player_log.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace kivelo {

namespace {

bool isTokenChar(QChar c)
{
    // Non-ASCII characters are refused first, since isLetterOrNumber would otherwise accept
    // letters such as 'é'.
    if (c.unicode() > 0x7e)
        return false;
    if (c.isLetterOrNumber())
        return true;
    // The punctuation allowed in a header name besides ASCII letters and digits.
    static constexpr QStringView extra = u"!#$%&'*+-.^_`|~";
    return extra.contains(c);
}

bool isValidFieldValue(QStringView value)
{
    for (QChar c : value) {
        const char16_t u = c.unicode();
        // Tab is the only control character let through; CR and LF lie below 0x20, so a value
        // holding a line break is refused.
        if ((u < 0x20 && u != u'\t') || u == 0x7f)
            return false;
    }
    return true;
}

} // namespace

std::optional<QString> mediaTargetForAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;

    // A local path is absolute; relative names would resolve against whatever the
    // process's working folder happens to be.
    if (!trimmed.contains(u"://") && QDir::isAbsolutePath(trimmed))
        return QDir::cleanPath(trimmed);

    // StrictMode makes invalid characters an error instead of having QUrl silently correct them.
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme == u"file") {
        // toLocalFile is empty for a non-local URL, and "file:movie.mp4" gives a relative path;
        // both are refused, like relative local paths above.
        const QString path = url.toLocalFile();
        if (path.isEmpty() || !QDir::isAbsolutePath(path))
            return std::nullopt;
        return path;
    }
    // A URL without a host, such as "http:/x", is refused.
    if ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty())
        return url.toString(QUrl::FullyEncoded);
    return std::nullopt;
}

QStringList sanitizedHeaderFields(const QStringList &headers)
{
    QStringList fields;
    fields.reserve(headers.size());
    for (qsizetype index = 0; index < headers.size(); ++index) {
        const QString &line = headers.at(index);
        // colon is -1 when there is no colon; nameOk then fails on colon > 0, which also rejects
        // an empty name as in ": x".
        const qsizetype colon = line.indexOf(u':');
        const QStringView name = QStringView(line).left(colon);
        const QStringView value = colon < 0 ? QStringView() : QStringView(line).mid(colon + 1);
        const bool nameOk = colon > 0 && std::all_of(name.begin(), name.end(),
                                                     [](QChar c) { return isTokenChar(c); });
        if (!nameOk || !isValidFieldValue(value)) {
            // The line itself may hold a secret (a token), so only its position is logged.
            qCWarning(lcPlayer) << "dropped malformed request header at index" << index;
            continue;
        }
        // Only the value is trimmed, so "Accept:  text/html " becomes "Accept: text/html".
        fields.append(name.toString() + QStringLiteral(": ") + value.trimmed().toString());
    }
    return fields;
}

} // namespace kivelo
