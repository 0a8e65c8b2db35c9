// Addresses and names made from catalogue data: the address a browser would
// request for a link, the stream, download and artwork addresses built on the
// configured hosts, and the file a download is saved as.
//
// Input: one byte picks the rule (its top bit reads the text as UTF-16, so
// lone surrogates arrive too); the rest is the address, link or, for file
// names, the title and the link's address separated by a newline.
// Promises checked:
// - the request address keeps the scheme and host as given; after them it
//   holds only characters a URL allows, its escapes and at most one "#"; it
//   stands for the same bytes as the address given; encoding it again
//   changes nothing; it is a valid URL whenever its scheme and host are;
// - a stream, download or artwork address stays on its configured host, with
//   the base's path in front of the link;
// - a download's file name is never empty, "." or "..", holds no separator,
//   reserved or control character, does not end in a dot or blank, is no
//   device name, keeps within the length limits with room for " (n)", and
//   ends with a video extension.

#include "support/fuzz_input.h"

#include "services/api_service.h"
#include "services/download_service.h"
#include "services/request_url.h"

#include <QDir>
#include <QSet>
#include <QUrl>
#include <algorithm>

using namespace kivelo;

namespace {

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

/// The bytes a URL's text stands for: each "%" with two hexadecimal digits
/// is that byte, everything else itself.
QByteArray percentDecoded(const QByteArray &text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            bytes.append(char(QByteArray::fromHex(text.mid(i + 1, 2)).at(0)));
            i += 2;
        } else {
            bytes.append(text[i]);
        }
    }
    return bytes;
}

bool isUrlText(const QString &rest)
{
    int hashes = 0;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const char16_t c = rest[i].unicode();
        if (c == u'%') {
            if (!(i + 2 < rest.size() && rest[i + 1].unicode() < 0x80 &&
                  rest[i + 2].unicode() < 0x80 && isHex(char(rest[i + 1].unicode())) &&
                  isHex(char(rest[i + 2].unicode()))))
                return false;
            continue;
        }
        if (c == u'#') {
            ++hashes;
            continue;
        }
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                           (c >= u'0' && c <= u'9') ||
                           QStringView(u"-._~!$&'()*+,;=:@/?").contains(QChar(c));
        if (!plain)
            return false;
    }
    return hashes <= 1;
}

void requestAddress(const QString &address)
{
    const QString request = browserRequestUrl(address);
    const qsizetype scheme = address.indexOf(u"://");
    if (scheme <= 0) {
        FUZZ_CHECK(request == address, address);
        return;
    }
    qsizetype hostEnd = scheme + 3;
    while (hostEnd < address.size() && !QStringView(u"/?#").contains(address[hostEnd]))
        ++hostEnd;
    const QString origin = address.left(hostEnd);
    FUZZ_CHECK(request.startsWith(origin), request);
    const QString rest = request.mid(hostEnd);
    FUZZ_CHECK(isUrlText(rest), request);
    FUZZ_CHECK(percentDecoded(rest.toLatin1()) == percentDecoded(address.mid(hostEnd).toUtf8()),
               request);
    FUZZ_CHECK(browserRequestUrl(request) == request, request);

    const QUrl originUrl(origin, QUrl::StrictMode);
    if (originUrl.isValid() && !originUrl.host().isEmpty()) {
        const QUrl url(request, QUrl::StrictMode);
        FUZZ_CHECK(url.isValid(), request + QStringLiteral(": ") + url.errorString());
        FUZZ_CHECK(url.scheme() == originUrl.scheme() && url.host() == originUrl.host() &&
                       url.port() == originUrl.port(),
                   request);
    }
}

/// The address must stay on `base`'s host, with `base`'s path in front.
void staysOn(const QString &base, const QString &address)
{
    if (address.isEmpty())
        return;
    const QUrl baseUrl(base);
    const QUrl url(browserRequestUrl(address), QUrl::StrictMode);
    FUZZ_CHECK(url.isValid(), address + QStringLiteral(": ") + url.errorString());
    FUZZ_CHECK(url.scheme() == baseUrl.scheme() && url.host() == baseUrl.host() &&
                   url.port() == baseUrl.port(),
               address);
    FUZZ_CHECK(url.path(QUrl::FullyEncoded).startsWith(baseUrl.path(QUrl::FullyEncoded)), address);
}

void builtAddresses(const QString &link)
{
    Endpoints release = Endpoints::build();
    release.streamBaseUrl = QStringLiteral("https://stream.example.com/");
    release.tmdbImageBase = QStringLiteral("https://image.tmdb.org");
    for (const Endpoints &endpoints : {Endpoints::build(), release}) {
        const ApiService api(endpoints);
        staysOn(endpoints.streamBaseUrl, api.streamUrl(link));
        staysOn(endpoints.tmdbImageBase, api.posterUrl(link));
        staysOn(endpoints.tmdbImageBase, api.bannerUrl(link));
        staysOn(endpoints.tmdbImageBase, api.profileUrl(link));
    }
}

bool isDeviceName(QString stem)
{
    while (!stem.isEmpty() && stem.back().isSpace())
        stem.chop(1);
    stem = stem.toUpper();
    static const QSet<QString> names = [] {
        QSet<QString> set{QStringLiteral("CON"),    QStringLiteral("PRN"),
                          QStringLiteral("AUX"),    QStringLiteral("NUL"),
                          QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
        for (const QChar digit : QStringView(u"0123456789\u00B9\u00B2\u00B3")) {
            set.insert(QStringLiteral("COM") + digit);
            set.insert(QStringLiteral("LPT") + digit);
        }
        return set;
    }();
    return names.contains(stem);
}

void fileName(const QString &title, const QString &url)
{
    const QString extension = DownloadService::_extFromUrl(url);
    FUZZ_CHECK(DownloadService::_isVideoExtension(extension), extension);

    const QString name = DownloadService::_sanitize(title + extension);
    FUZZ_CHECK(!name.isEmpty() && name != u"." && name != u"..", name);
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        FUZZ_CHECK(u >= 0x20 && !(u >= 0x7f && u < 0xa0) &&
                       !QStringView(u"\\/:*?\"<>|").contains(c),
                   name);
    }
    FUZZ_CHECK(!name.endsWith(u'.') && !name.back().isSpace(), name);
    FUZZ_CHECK(name.endsWith(extension), name);
    const qsizetype firstDot = name.indexOf(u'.');
    FUZZ_CHECK(!isDeviceName(firstDot < 0 ? name : name.left(firstDot)), name);
    FUZZ_CHECK(name.size() <= 180 && name.toUtf8().size() <= 240, name);
    // The longest name the download folder may need: room for " (n)".
    FUZZ_CHECK((name + QStringLiteral(" (99999)")).toUtf8().size() <= 255, name);

    const QString folder = QStringLiteral("/home/user/Downloads/Kivelo");
    const QString path = folder + u'/' + name;
    FUZZ_CHECK(QDir::cleanPath(path) == path, path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    const std::uint8_t pick = input.byte();
    const bool utf16 = pick & 0x80;
    switch (pick % 3) {
    case 0:
        requestAddress(fuzz::textOf(input.rest(), utf16));
        break;
    case 1:
        builtAddresses(fuzz::textOf(input.rest(), utf16));
        break;
    default: {
        const QString title = fuzz::textOf(input.until('\n'), utf16);
        fileName(title, fuzz::textOf(input.rest(), false));
        break;
    }
    }
    return 0;
}
