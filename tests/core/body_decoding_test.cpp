/*
 * Tests the body-decoding helpers. bodyCharset picks a charset from a Content-Type, decodeBodyText
 * and utf8BodyText turn bytes into text in that charset, and parseJsonBody and parseJsonUtf8 parse
 * JSON. Each of these raises FormatError on bad input. Most cases are rows of a table checked in a
 * loop, with SCOPED_TRACE or a streamed label naming the failing row. The rules pinned are these:
 * JSON without a charset is UTF-8, other bodies without a usable charset are Latin-1, byte order
 * marks are skipped, nesting stops at kMaxJsonDepth, and integer, unsigned and float kinds
 * survive.
 */
#include "common/errors.h"
#include "services/body_decoding.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace kivelo;

namespace {

// "Café" in the encodings the tests use.
const QByteArray cafeUtf8 = QByteArray("Caf\xC3\xA9");
const QByteArray cafeLatin1 = QByteArray("Caf\xE9");

// The name bytes go in unescaped, so the decoder sees them exactly as sent; jsonName(cafeUtf8) is
// {"name":"Café"} in UTF-8 bytes.
QByteArray jsonName(const QByteArray &name)
{
    return QByteArray(R"({"name":")") + name + R"("})";
}

} // namespace

// The media type and the charset value match without regard to case, and quotes and other
// parameters are ignored. Aliases such as UTF8 come back as UTF-8. An unknown or empty charset
// falls back to ISO-8859-1, as do types that only resemble JSON, such as application/problem+json
// or application/jsonx.
TEST(BodyDecoding, CharsetChosenFromTheContentType)
{
    const struct
    {
        const char *contentType;
        const char *charset;
    } cases[] = {
        {"application/json", "UTF-8"},
        {"Application/JSON", "UTF-8"},
        {"application/json ; foo=bar", "UTF-8"},
        {"application/json; charset=utf-8", "UTF-8"},
        {"application/json; charset=UTF8", "UTF-8"},
        {"application/json; charset=\"utf-8\"", "UTF-8"},
        {"application/json;CHARSET=iso-8859-1", "ISO-8859-1"},
        {"application/json; charset=windows-1252", "windows-1252"},
        {"application/json; charset=x-no-such-charset", "ISO-8859-1"},
        {"application/json; charset=", "ISO-8859-1"},
        {"text/plain; charset=utf-8", "UTF-8"},
        {"text/plain", "ISO-8859-1"},
        {"text/html; charset=UTF-16", "UTF-16"},
        {"application/problem+json", "ISO-8859-1"},
        {"application/jsonx", "ISO-8859-1"},
        {"", "ISO-8859-1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bodyCharset(c.contentType), QByteArray(c.charset)) << c.contentType;
    // Found by fuzzing: a charset the decoder knows without a standard name
    // was named "".
    EXPECT_FALSE(bodyCharset("text/plain; charset=iscii").isEmpty());
    EXPECT_FALSE(bodyCharset("text/plain; charset=\"x-iscii-de\"").isEmpty());
}

// Each row goes through both paths, decodeBodyText for the whole text and parseJsonBody for the
// parsed name, so the two must agree on the charset.
TEST(BodyDecoding, TextAndJsonInEachCharset)
{
    const struct
    {
        const char *contentType;
        QByteArray name; // bytes of the "name" value as sent
        QString expected;
    } cases[] = {
        {"application/json", cafeUtf8, QStringLiteral("Café")},
        {"text/plain; charset=utf-8", cafeUtf8, QStringLiteral("Café")},
        {"application/json; charset=iso-8859-1", cafeLatin1, QStringLiteral("Café")},
        // Without a charset only JSON is UTF-8: other types read the bytes as Latin-1.
        {"text/plain", cafeUtf8, QStringLiteral("CafÃ©")},
        {"", cafeUtf8, QStringLiteral("CafÃ©")},
        {"application/json; charset=x-unknown", cafeUtf8, QStringLiteral("CafÃ©")},
        {"application/json; charset=windows-1252", QByteArray("\x80 5"), QStringLiteral("€ 5")},
        {"text/plain", QByteArray("ascii only"), QStringLiteral("ascii only")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contentType);
        const QByteArray body = jsonName(c.name);
        EXPECT_EQ(decodeBodyText(body, c.contentType),
                  QStringLiteral(R"({"name":")") + c.expected + QStringLiteral(R"("})"));
        const nlohmann::json parsed = parseJsonBody(body, c.contentType);
        EXPECT_EQ(QString::fromStdString(parsed.at("name").get<std::string>()), c.expected);
    }
}

TEST(BodyDecoding, Utf16BodyWithByteOrderMark)
{
    const QString text = QStringLiteral(R"({"name":"Café €"})");
    // Writes the FF FE mark, then the QString's 16-bit units (text.size() * 2 bytes), so the bare
    // utf-16 charset has to be settled by the mark.
    QByteArray body("\xFF\xFE", 2);
    body.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const nlohmann::json parsed = parseJsonBody(body, "application/json; charset=utf-16");
    // nlohmann::json strings hold UTF-8, so the expected value is written as UTF-8 bytes.
    EXPECT_EQ(parsed.at("name").get<std::string>(), "Caf\xC3\xA9 \xE2\x82\xAC");
}

TEST(BodyDecoding, ByteOrderMarkBeforeUtf8Json)
{
    // The mark has to be dropped before parsing, or the parser would meet stray bytes ahead of the
    // opening brace.
    const nlohmann::json parsed =
        parseJsonBody(QByteArray("\xEF\xBB\xBF{\"a\":1}"), "application/json");
    EXPECT_EQ(parsed.at("a"), 1);
}

TEST(BodyDecoding, InvalidBodiesThrow)
{
    const struct
    {
        const char *what;
        QByteArray body;
        const char *contentType;
    } cases[] = {
        {"empty", "", "application/json"},
        {"not JSON", "<html>Not found</html>", "application/json"},
        {"truncated", R"({"data": [{"a": 1})", "application/json"},
        {"trailing garbage", R"({"a": 1} x)", "application/json"},
        {"two values", R"({} {})", "application/json"},
        {"ill-formed UTF-8 in a string", "{\"a\":\"\xC3(\"}", "application/json"},
        {"half a UTF-16 unit", QByteArray("{\0\"", 3), "application/json; charset=utf-16le"},
        // Found by fuzzing: read as "?" in a string that parsed.
        {"a lone surrogate in UTF-16", QByteArray("\"\0\x00\xD8\"\0", 6),
         "application/json; charset=utf-16le"},
        {"single quotes", "{'a': 1}", "text/plain"},
    };
    // A row passes only by throwing FormatError with a message. If nothing is thrown, ADD_FAILURE
    // marks the row, and any other exception escapes the catch and fails the test.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseJsonBody(c.body, c.contentType);
            ADD_FAILURE() << "no error";
        } catch (const FormatError &e) {
            EXPECT_FALSE(e.message().isEmpty());
        }
    }
}

// Found by fuzzing: some decoders pass these bytes without reporting an error.
TEST(BodyDecoding, BytesInvalidInTheirCharsetThrow)
{
    const struct
    {
        const char *what;
        QByteArray body;
        const char *contentType;
    } cases[] = {
        {"UTF-16 cut inside a unit", QByteArray("[\0]\0 ", 5), "text/plain; charset=UTF-16LE"},
        {"UTF-16 with a byte order mark, cut", QByteArray("\xFE\xFF\0[\0]\0", 7),
         "text/plain; charset=UTF-16"},
        {"UTF-32 cut inside a unit", QByteArray("[\0\0\0]\0", 6), "text/plain; charset=utf-32le"},
        {"a lone high surrogate in UTF-16", QByteArray("\x00\xD8[\0", 4),
         "text/plain; charset=utf-16le"},
        {"a lone low surrogate in UTF-16", QByteArray("\xDC\xAC", 2),
         "text/plain; charset=UTF-16BE"},
        {"a surrogate code point in UTF-32", QByteArray("\x00\xD8\0\0", 4),
         "text/plain; charset=utf-32le"},
        {"a code point beyond Unicode in UTF-32", QByteArray("\0\0\x11\0", 4),
         "text/plain; charset=utf-32le"},
        {"a cut Shift_JIS sequence", QByteArray("\x82", 1), "text/plain; charset=Shift_JIS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own buffer for utf8BodyText to write into.
        std::string storage;
        EXPECT_THROW(utf8BodyText(c.body, c.contentType, storage), FormatError);
    }
    // The same charsets, with whole units and pairs, still read.
    std::string storage;
    // Whole units and a complete surrogate pair in UTF-16LE, and the same code point in UTF-32LE,
    // give the same four UTF-8 bytes. So the rows above fail for cut units and lone surrogates,
    // not for code points beyond 16 bits.
    EXPECT_EQ(
        utf8BodyText(QByteArray("[\0=\xD8\x00\xDE]\0", 8), "text/plain; charset=utf-16le", storage),
        "[\xF0\x9F\x98\x80]");
    EXPECT_EQ(
        utf8BodyText(QByteArray("\x00\xF6\x01\x00", 4), "text/plain; charset=utf-32le", storage),
        "\xF0\x9F\x98\x80");
}

TEST(BodyDecoding, NestingIsBounded)
{
    // nested(n) is n opening brackets followed by n closing ones, so it nests n deep; nested(2) is
    // "[[]]".
    const auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // Exactly kMaxJsonDepth parses and one more throws, so the limit includes its own value.
    EXPECT_NO_THROW(parseJsonUtf8(nested(kMaxJsonDepth)));
    EXPECT_THROW(parseJsonUtf8(nested(kMaxJsonDepth + 1)), FormatError);
    // Deep enough to exhaust the stack if it were ever built and written out.
    EXPECT_THROW(parseJsonUtf8(nested(1'000'000)), FormatError);
}

TEST(BodyDecoding, NumberKindsAreKept)
{
    const nlohmann::json parsed =
        parseJsonUtf8(R"({"i": 2021, "f": 2021.0, "u": 18446744073709551615})");
    EXPECT_TRUE(parsed.at("i").is_number_integer());
    EXPECT_TRUE(parsed.at("f").is_number_float());
    EXPECT_TRUE(parsed.at("u").is_number_unsigned());
}
