/*
 * Turns an HTTP answer's bytes and Content-Type header into text or a parsed JSON value.
 * parseMediaType pulls the type and the first charset out of the header, and chooseCharset maps
 * that to UTF-8, Latin-1 or another decoder Qt can build. bodyCharset names that choice,
 * decodeBodyText decodes to a QString, and utf8BodyText brings the body to UTF-8 for
 * parseJsonUtf8. parseJsonUtf8 builds the tree through a parser that bounds nesting depth. Every
 * failure to decode or parse is thrown as FormatError.
 */
#include "services/body_decoding.h"

#include "common/errors.h"

#include <QStringDecoder>
#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

namespace kivelo {

namespace {

struct MediaType
{
    QByteArray type; // lower case, e.g. "application/json"
    // Empty when the header has no charset parameter at all; a charset given as an empty value is
    // still present, and chooseCharset handles it.
    std::optional<QByteArray> charset;
};

/// "type/subtype; name=value; name=\"quoted value\"". Names and the type are
/// case-insensitive; the first charset parameter counts.
MediaType parseMediaType(QByteArrayView header)
{
    MediaType result;
    qsizetype pos = 0;
    const qsizetype size = header.size();
    // Finds the next ';' that is not inside double quotes, starting at from, and gives size when
    // none is left. Inside quotes a backslash skips the byte after it, so in text/plain; x="a;b"
    // the inner ';' does not split.
    auto segmentEnd = [&](qsizetype from) {
        bool quoted = false;
        for (qsizetype i = from; i < size; ++i) {
            const char c = header[i];
            if (quoted && c == '\\') {
                ++i;
            } else if (c == '"') {
                quoted = !quoted;
            } else if (c == ';' && !quoted) {
                return i;
            }
        }
        return size;
    };

    qsizetype end = segmentEnd(pos);
    // With no ';' the whole header is the type, and pos goes past size so the parameter loop never
    // runs.
    result.type = header.sliced(pos, end - pos).trimmed().toByteArray().toLower();
    pos = end + 1;
    while (pos < size) {
        end = segmentEnd(pos);
        const QByteArrayView param = header.sliced(pos, end - pos).trimmed();
        pos = end + 1;
        const qsizetype eq = param.indexOf('=');
        if (eq < 0)
            continue;
        if (param.first(eq).trimmed().compare("charset", Qt::CaseInsensitive) != 0)
            continue;
        QByteArrayView value = param.sliced(eq + 1).trimmed();
        QByteArray unquoted;
        // For a quoted value the quotes are stripped and each backslash escape keeps only the byte
        // it escapes, so charset="utf-8" gives utf-8.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
            value = value.sliced(1, value.size() - 2);
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (value[i] == '\\' && i + 1 < value.size())
                    ++i;
                unquoted.append(value[i]);
            }
        } else {
            unquoted = value.toByteArray();
        }
        result.charset = unquoted.trimmed();
        // Later charset parameters are never read.
        break;
    }
    return result;
}

enum class Charset { Utf8, Latin1, Other };

struct ChosenCharset
{
    Charset kind = Charset::Latin1;
    QByteArray name; // for Other: the name given in the content type
};

ChosenCharset chooseCharset(const QByteArray &contentType)
{
    const MediaType media = parseMediaType(contentType);
    if (!media.charset)
        return {media.type == "application/json" ? Charset::Utf8 : Charset::Latin1, {}};
    const QByteArray &name = *media.charset;
    if (const auto builtin = QStringConverter::encodingForName(name.constData())) {
        if (*builtin == QStringConverter::Utf8)
            return {Charset::Utf8, {}};
        if (*builtin == QStringConverter::Latin1)
            return {Charset::Latin1, {}};
    }
    // An empty or unknown charset name falls back to Latin-1 instead of failing.
    if (name.isEmpty() || !QStringDecoder(name.constData()).isValid())
        return {Charset::Latin1, {}};
    return {Charset::Other, name};
}

/// Whether the body ends inside a code unit of a fixed-width charset.
bool cutOffUnit(const QByteArray &charset, qsizetype size)
{
    const auto builtin = QStringConverter::encodingForName(charset.constData());
    // A name with no built-in encoding is not checked and gives false.
    if (!builtin)
        return false;
    switch (*builtin) {
    case QStringConverter::Utf16:
    case QStringConverter::Utf16LE:
    case QStringConverter::Utf16BE:
        // For example, a 7-byte UTF-16 body ends with half a unit.
        return size % 2 != 0;
    case QStringConverter::Utf32:
    case QStringConverter::Utf32LE:
    case QStringConverter::Utf32BE:
        return size % 4 != 0;
    default:
        return false;
    }
}

bool isAscii(const QByteArray &bytes)
{
    // Also true for an empty body, which then takes the no-copy path.
    return std::all_of(bytes.cbegin(), bytes.cend(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string latin1ToUtf8(const QByteArray &bytes)
{
    std::string out;
    out.reserve(std::size_t(bytes.size()) + std::size_t(bytes.size()) / 8);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out.push_back(char(u));
        } else {
            // Bytes 0x80 to 0xFF are the code points U+0080 to U+00FF and take two UTF-8 bytes, so
            // 0xE9 becomes 0xC3 0xA9.
            out.push_back(char(0xC0 | (u >> 6)));
            out.push_back(char(0x80 | (u & 0x3F)));
        }
    }
    return out;
}

/// The library's own tree builder, with a bound on nesting.
class BoundedDomParser : public nlohmann::detail::json_sax_dom_parser<nlohmann::json>
{
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

public:
    // Passing true lets the base parser throw library exceptions on syntax errors, which
    // parseJsonUtf8 turns into FormatError.
    explicit BoundedDomParser(nlohmann::json &root) : Base(root, true) {}

    // These hide the base hooks by name. sax_parse is a template on the builder's type, so the
    // library calls these versions.
    bool start_object(std::size_t elements)
    {
        enter();
        return Base::start_object(elements);
    }
    bool end_object()
    {
        --m_depth;
        return Base::end_object();
    }
    bool start_array(std::size_t elements)
    {
        enter();
        return Base::start_array(elements);
    }
    bool end_array()
    {
        --m_depth;
        return Base::end_array();
    }

private:
    void enter()
    {
        // The depth is counted before the base call, so the object or array one level too deep is
        // never built.
        if (++m_depth > kMaxJsonDepth)
            throw FormatError(
                QStringLiteral("Invalid JSON: nested more than %1 levels deep").arg(kMaxJsonDepth));
    }

    std::size_t m_depth = 0;
};

} // namespace

QByteArray bodyCharset(const QByteArray &contentType)
{
    const ChosenCharset chosen = chooseCharset(contentType);
    switch (chosen.kind) {
    case Charset::Utf8:
        return QByteArrayLiteral("UTF-8");
    case Charset::Latin1:
        return QByteArrayLiteral("ISO-8859-1");
    case Charset::Other:
        break;
    }
    // Charsets without a standard name (ICU's "iscii", say) have no canonical
    // one: the name given, as the decoder read it, stands for itself.
    const char *canonical = QStringDecoder(chosen.name.constData()).name();
    // Uses the name as given when the decoder reports none.
    return QByteArray(canonical ? canonical : chosen.name.constData());
}

QString decodeBodyText(const QByteArray &body, const QByteArray &contentType)
{
    const ChosenCharset chosen = chooseCharset(contentType);
    switch (chosen.kind) {
    case Charset::Utf8:
        // Malformed UTF-8 becomes replacement characters here rather than an error.
        return QStringDecoder(QStringConverter::Utf8).decode(body);
    case Charset::Latin1:
        return QString::fromLatin1(body);
    case Charset::Other:
        break;
    }
    return QStringDecoder(chosen.name.constData(), QStringConverter::Flag::Stateless).decode(body);
}

nlohmann::json parseJsonUtf8(std::string_view utf8)
{
    nlohmann::json root;
    BoundedDomParser builder(root);
    try {
        // A library parse error comes out as FormatError with the library's message appended.
        nlohmann::json::sax_parse(utf8.data(), utf8.data() + utf8.size(), &builder);
    } catch (const nlohmann::json::exception &e) {
        throw FormatError(QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what()));
    }
    return root;
}

std::string_view utf8BodyText(const QByteArray &body, const QByteArray &contentType,
                              std::string &storage)
{
    const ChosenCharset chosen = chooseCharset(contentType);
    // UTF-8 bodies and pure-ASCII Latin-1 bodies are viewed in place, with no copy and storage
    // left untouched, so the view lives only as long as body. Invalid UTF-8 is left for the JSON
    // parser to reject.
    if (chosen.kind == Charset::Utf8 || (chosen.kind == Charset::Latin1 && isAscii(body)))
        return std::string_view(body.constData(), std::size_t(body.size()));
    if (chosen.kind == Charset::Latin1) {
        // storage owns the converted text, so the returned view stays valid only while storage
        // lives and is not changed.
        storage = latin1ToUtf8(body);
        return storage;
    }

    // Stateless: a sequence cut off at the end of the body counts as an error
    // instead of waiting for bytes that will never come.
    QStringDecoder decoder(chosen.name.constData(), QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(body);
    // Some decoders let bad bytes through without an error: Qt's own UTF-16
    // and UTF-32 read a unit cut off at the end as a replacement character,
    // and they (and a few others) hand on a lone surrogate, which would
    // reach the JSON text as "?".
    if (decoder.hasError() || cutOffUnit(chosen.name, body.size()) ||
        !QStringView(text).isValidUtf16())
        throw FormatError(QStringLiteral("Response body is not valid %1 text")
                              .arg(QString::fromLatin1(decoder.name())));
    // The checked text is encoded again as UTF-8, into storage.
    const QByteArray utf8 = text.toUtf8();
    storage.assign(utf8.constData(), std::size_t(utf8.size()));
    return storage;
}

nlohmann::json parseJsonBody(const QByteArray &body, const QByteArray &contentType)
{
    // storage is declared here so the view returned by utf8BodyText stays valid for the whole
    // parse.
    std::string storage;
    return parseJsonUtf8(utf8BodyText(body, contentType, storage));
}

} // namespace kivelo
