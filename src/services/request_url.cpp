#include "services/request_url.h"

#include <QByteArray>

#include <string_view>

namespace kivelo {

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Characters that stand in a URL's path, query and fragment as they are.
bool isUrlChar(unsigned char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    constexpr std::string_view allowed = "-._~!$&'()*+,;=:@/?";
    return allowed.find(char(c)) != std::string_view::npos;
}

// Where the host (with user and port) of an address ends: the first "/", "?" or "#" after
// the scheme's "://"; 0 for text without a scheme.
qsizetype hostEnd(QStringView address)
{
    const qsizetype schemeEnd = address.indexOf(u"://");
    if (schemeEnd <= 0)
        return 0;
    qsizetype end = schemeEnd + 3;
    while (end < address.size() && !QStringView(u"/?#").contains(address.at(end)))
        ++end;
    return end;
}

} // namespace

bool keepsSchemeAndHost(const QString &base, const QString &address)
{
    const qsizetype end = hostEnd(base);
    return hostEnd(address) == end && QStringView(address).left(end).compare(
                                          QStringView(base).left(end), Qt::CaseInsensitive) == 0;
}

QString browserRequestUrl(const QString &address)
{
    // Scheme and host (with user and port) stay: a host is never percent-encoded.
    const qsizetype restStart = hostEnd(address);
    if (restStart == 0)
        return address;

    const QByteArray rest = address.mid(restStart).toUtf8();
    QByteArray encoded;
    encoded.reserve(rest.size() * 3 / 2);
    bool fragment = false;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const auto c = static_cast<unsigned char>(rest.at(i));
        const bool escape = c == '%' && i + 2 < rest.size() && isHexDigit(rest.at(i + 1)) &&
                            isHexDigit(rest.at(i + 2));
        if (escape || isUrlChar(c) || (c == '#' && !fragment)) {
            fragment = fragment || c == '#';
            encoded.append(char(c));
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        encoded.append('%');
        encoded.append(kHex[c >> 4]);
        encoded.append(kHex[c & 0xf]);
    }
    return address.left(restStart) + QString::fromLatin1(encoded);
}

} // namespace kivelo
