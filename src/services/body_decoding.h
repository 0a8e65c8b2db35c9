#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace kivelo {

/// How a response body becomes text: a content type of "application/json"
/// without a charset is UTF-8; a charset named in the content type is used
/// when it is known; everything else (no content type, another type without a
/// charset, an unknown charset) is Latin-1.
QString decodeBodyText(const QByteArray &body, const QByteArray &contentType);

/// The charset the body is read in, by the rule above, as a canonical name
/// ("UTF-8", "ISO-8859-1", "windows-1252", ...).
QByteArray bodyCharset(const QByteArray &contentType);

/// The body as UTF-8 text, read by the rule above: a view of the body's own
/// bytes when they are already UTF-8 (or pure ASCII), else of a converted
/// copy kept in `storage`. UTF-8 bytes are not checked here (the JSON parser
/// checks them); bytes invalid in another charset throw FormatError.
std::string_view utf8BodyText(const QByteArray &body, const QByteArray &contentType,
                              std::string &storage);

/// Parses a response body, read by the rule above, as one JSON value. A
/// UTF-8 (or pure ASCII) body is parsed from its bytes as they are, without a
/// detour through QString.
///
/// Throws FormatError when the bytes are not valid text in their charset or
/// the text is not exactly one JSON value.
nlohmann::json parseJsonBody(const QByteArray &body, const QByteArray &contentType);

/// Parses UTF-8 text as one JSON value; throws FormatError when it is not.
/// Nesting deeper than `kMaxJsonDepth` is refused: no answer of the services
/// comes close, and it keeps a hostile document from exhausting the stack when
/// a value is later copied or written out.
nlohmann::json parseJsonUtf8(std::string_view utf8);

inline constexpr std::size_t kMaxJsonDepth = 256;

} // namespace kivelo
