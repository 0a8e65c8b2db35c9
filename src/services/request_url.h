#pragma once

#include <QString>

namespace kivelo {

/// The address as a browser puts it into its request. Stream and download addresses are a
/// base with a link from the catalogue appended unchanged, and the host serves file names
/// holding blanks, letters beyond ASCII or a lone "%"; such an address is not a valid URL as
/// it stands. After the scheme and host, every byte of the UTF-8 text that may not stand in
/// a URL is percent-encoded: blanks, non-ASCII, a "%" not followed by two hexadecimal
/// digits, control characters, `"<>[\]^`{|}` and a "#" after the first one. Escapes already
/// present and the URL's own delimiters ("/", "?", "&", "=", the first "#", ...) stay as
/// they are, so a link already encoded is not encoded twice. Text without "://" (a local
/// path) is returned unchanged.
QString browserRequestUrl(const QString &address);

/// Whether `address` has the scheme and host (with user and port) of `base`, read the way
/// browserRequestUrl reads them: the scheme up to "://", the host up to the first "/", "?"
/// or "#" after it. A link appended to a base that ends in "/" can never move the host; to
/// a base without it, a link such as "@other.example/x" or ".other.example/x" would.
bool keepsSchemeAndHost(const QString &base, const QString &address);

} // namespace kivelo
