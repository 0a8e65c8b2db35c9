// How a response body becomes text: the content type's parameters, the
// charset chosen from them, and the conversion to UTF-8 for the JSON reader.
// (Compressed bodies are unpacked by Qt's network stack before they reach
// this code.)
//
// Input: the content type up to the first newline (or, when the first byte is
// 0xFF, one of a few common types picked by the next byte), then the body.
// Promises checked:
// - nothing throws but FormatError, and only for bytes invalid in their
//   charset or text that is not JSON;
// - the charset named is never empty;
// - the UTF-8 the JSON reader gets is the same text as the decoded body
//   (but for a leading byte order mark), whenever that UTF-8 is valid (a
//   UTF-8 body is handed over unchecked).

#include "support/fuzz_input.h"

#include "common/errors.h"
#include "services/body_decoding.h"

#include <QStringDecoder>
#include <iterator>
#include <nlohmann/json.hpp>

using namespace kivelo;

namespace {

const char *const kCommonTypes[] = {
    "application/json",
    "application/json; charset=utf-8",
    "text/html; charset=windows-1252",
    "text/plain; charset=\"UTF-16\"",
    "application/json; charset=utf-16be",
    "application/json; charset=Shift_JIS",
    "application/json; charset=iso-2022-jp",
    "application/json; charset=gb18030",
    "application/json; charset=euc-kr",
    "application/json; charset=utf-32",
    "application/json; charset=utf-7",
    "application/json; charset=hz-gb-2312",
};

/// `utf8` is `decoded`, or has the byte order mark that the UTF-8 reading
/// drops (the JSON reader skips one in the bytes it is handed).
bool sameText(const QString &utf8, const QString &decoded)
{
    return utf8 == decoded ||
           (utf8.startsWith(QChar(0xFEFF)) && QStringView(utf8).sliced(1) == decoded);
}

/// UTF-8 as text, a leading byte order mark kept (QString::fromUtf8 drops it).
QString utf8Text(std::string_view utf8)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8.data(), qsizetype(utf8.size())));
}

bool isValidUtf8(std::string_view text)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzz::Input input(data, size);
    QByteArray contentType;
    if (size > 0 && data[0] == 0xFF) {
        input.byte();
        contentType = kCommonTypes[input.byte() % std::size(kCommonTypes)];
    } else {
        contentType = fuzz::bytesOf(input.until('\n'));
    }
    const QByteArray body = fuzz::bytesOf(input.rest());

    FUZZ_CHECK(!bodyCharset(contentType).isEmpty(), QString::fromLatin1(contentType));
    const QString decoded = decodeBodyText(body, contentType);

    std::string storage;
    try {
        const std::string_view utf8 = utf8BodyText(body, contentType, storage);
        if (isValidUtf8(utf8)) {
            FUZZ_CHECK(sameText(utf8Text(utf8), decoded),
                       QString::fromLatin1(bodyCharset(contentType)));
        }
    } catch (const FormatError &) {
        // Bytes that are not text in the charset named.
    }

    try {
        parseJsonBody(body, contentType);
    } catch (const FormatError &) {
    }
    return 0;
}
