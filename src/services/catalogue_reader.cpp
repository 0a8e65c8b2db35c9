/*
 * Reads the titles of a catalogue document in one pass of JSON events, turning them straight into
 * Movie records. CatalogueSax receives nlohmann's SAX callbacks and uses its depth counter and a
 * few flags to tell whether a value is the document, the "data" member, a title object or one of
 * its members. A text member whose value is an array or object is built into a small tree by a
 * Capture and stored as its text form. PieceIterator lets the parser pull text from a
 * CataloguePieces queue, which one thread fills and the reading thread drains under a mutex and
 * condition variable. readRange ties both input forms to the parser and turns library exceptions
 * into FormatError.
 */
#include "services/catalogue_reader.h"

#include "common/errors.h"
#include "models/json_fields.h"
#include "models/text_form.h"
#include "services/body_decoding.h"

#include <array>
#include <iterator>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

namespace kivelo {

namespace {

using json = nlohmann::json;

/// How one member of a title object is read.
struct FieldRule
{
    // Text writes through the `text` member pointer; the other kinds each set one fixed Movie
    // field in memberScalar and memberContainer.
    enum Kind { Text, IsTv, Rating, Views };
    std::string_view key;
    Kind kind;
    // Left null for every kind but Text, and dereferenced only for Text.
    QString Movie::*text = nullptr;
};

// The array size must equal the entry count. Keys are matched exactly and case-sensitively, and no
// key appears twice, so the lookup order does not matter.
constexpr std::array<FieldRule, 17> kFields{{
    {"isTV", FieldRule::IsTv},
    {"moviebanner", FieldRule::Text, &Movie::banner},
    {"moviedesc", FieldRule::Text, &Movie::description},
    {"movieduration", FieldRule::Text, &Movie::duration},
    {"movieimdb", FieldRule::Text, &Movie::imdbUrl},
    {"movieinfo", FieldRule::Text, &Movie::info},
    {"moviekey", FieldRule::Text, &Movie::keyId},
    {"movielink", FieldRule::Text, &Movie::link},
    {"moviename", FieldRule::Text, &Movie::name},
    {"movieposter", FieldRule::Text, &Movie::poster},
    {"movierating", FieldRule::Rating},
    {"tmdb", FieldRule::Text, &Movie::tmdbId},
    {"movietrailer", FieldRule::Text, &Movie::trailer},
    {"movieviews", FieldRule::Views},
    {"movieyear", FieldRule::Text, &Movie::year},
    {"movietype", FieldRule::Text, &Movie::movieType},
    {"newseason", FieldRule::Text, &Movie::seasonKey},
}};

// A linear search over 17 entries. Null for an unknown key, which makes memberScalar and
// memberContainer ignore that member's value.
const FieldRule *fieldFor(std::string_view key)
{
    for (const FieldRule &rule : kFields) {
        if (rule.key == key)
            return &rule;
    }
    return nullptr;
}

/// A value as the reader sees it: a scalar with its kind, or the start of a
/// container.
struct Value
{
    // Only the field that matches `kind` is meaningful; the others keep their defaults.
    enum Kind { Null, Boolean, Integer, Unsigned, Float, String, Array, Object } kind;
    bool boolean = false;
    std::int64_t integer = 0;
    std::uint64_t unsignedInteger = 0;
    double real = 0.0;
    // Points at the parser's own string, so it is valid only during the callback that built this
    // Value.
    std::string *text = nullptr;

    // Used only in error messages; all three numeric kinds read as "a number".
    QString kindName() const
    {
        switch (kind) {
        case Null:
            return QStringLiteral("null");
        case Boolean:
            return QStringLiteral("a boolean");
        case Integer:
        case Unsigned:
        case Float:
            return QStringLiteral("a number");
        case String:
            return QStringLiteral("a string");
        case Array:
            return QStringLiteral("an array");
        case Object:
            return QStringLiteral("an object");
        }
        // Reached only with a value outside the enum.
        return {};
    }
};

/// The event handler for nlohmann::json::sax_parse. Depth counts the open
/// containers: the document object is depth 1, the "data" array depth 2, a
/// title object depth 3.
class CatalogueSax
{
public:
    // `keep` is held by reference, so it must outlive this object; readRange keeps both within one
    // call.
    CatalogueSax(const KeepTitle &keep, TitleBatchSink *batches) : m_keep(keep), m_batches(batches)
    {
    }

    // The document-level error is checked before the "data" error, so a top-level array is
    // reported as that. With batches, the last partial batch is handed on and the returned list is
    // empty.
    QList<Movie> finish()
    {
        if (m_topError)
            throw FormatError(*m_topError);
        if (m_dataError)
            throw FormatError(*m_dataError);
        if (m_batches) {
            if (!m_movies.isEmpty())
                m_batches->titles(std::exchange(m_movies, {}));
            return {};
        }
        return std::move(m_movies);
    }

    // The braces fill Value in field order (kind, boolean, integer, unsignedInteger, real, text);
    // for example, number_unsigned(5) gives {Unsigned, false, 0, 5}.
    bool null() { return scalar({Value::Null}); }
    bool boolean(bool b) { return scalar({Value::Boolean, b}); }
    bool number_integer(json::number_integer_t v) { return scalar({Value::Integer, false, v}); }
    bool number_unsigned(json::number_unsigned_t v)
    {
        return scalar({Value::Unsigned, false, 0, v});
    }
    bool number_float(json::number_float_t v, const std::string &)
    {
        return scalar({Value::Float, false, 0, 0, v});
    }
    bool string(std::string &s) { return scalar({Value::String, false, 0, 0, 0.0, &s}); }
    // Binary values do not occur in JSON text and are ignored.
    bool binary(json::binary_t &) { return true; }

    // The role of a container is decided from the depth before enter() raises it. While capturing,
    // every event goes to the builder, but the depth is still counted so the capture can tell when
    // it has closed.
    bool start_object(std::size_t size)
    {
        if (m_capture) {
            enter();
            return m_capture->builder.start_object(size);
        }
        const Value value{Value::Object};
        if (m_depth == 0) {
            m_topIsObject = true;
        } else if (isDataValue()) {
            dataValue(value);
        } else if (isElement()) {
            m_inElement = true;
            m_movie = Movie();
            m_field = nullptr;
        } else if (isMemberValue()) {
            // This may start a capture, in which case this opening event must already go to the
            // builder.
            memberContainer();
            if (m_capture) {
                enter();
                return m_capture->builder.start_object(size);
            }
        }
        enter();
        return true;
    }

    bool start_array(std::size_t size)
    {
        if (m_capture) {
            enter();
            return m_capture->builder.start_array(size);
        }
        const Value value{Value::Array};
        if (m_depth == 0) {
            // Only recorded: parsing goes on, so a syntax error later in the text still wins, and
            // nothing is collected because m_topIsObject stays false.
            topNotObject(value);
        } else if (isDataValue()) {
            dataValue(value);
            // From here, objects at depth 2 are read as titles.
            m_inData = true;
        } else if (isElement()) {
            elementNotObject(value);
        } else if (isMemberValue()) {
            memberContainer();
            if (m_capture) {
                enter();
                return m_capture->builder.start_array(size);
            }
        }
        enter();
        return true;
    }

    bool key(std::string &name)
    {
        if (m_capture)
            return m_capture->builder.key(name);
        if (m_depth == 1 && m_topIsObject) {
            m_nextIsData = name == "data";
            if (m_nextIsData) {
                // A later "data" member replaces an earlier one, errors included.
                m_movies.clear();
                // m_handedOn is only ever set when m_batches is non-null, so the sink is known to
                // exist here.
                if (std::exchange(m_handedOn, false))
                    m_batches->restart();
                m_dataError.reset();
                m_index = 0;
            }
        } else if (m_depth == 3 && m_inElement) {
            // Inside a captured container, keys go to the builder above, so m_field stays on the
            // text member until endCapture.
            m_field = fieldFor(name);
        }
        return true;
    }

    bool end_object()
    {
        if (m_capture) {
            const bool ok = m_capture->builder.end_object();
            leave();
            // After leave(), depth 3 means the captured container itself has just closed.
            if (m_depth == 3)
                endCapture();
            return ok;
        }
        leave();
        // A title object has closed. After a "data" error, titles are no longer kept, but the
        // parse still runs to the end so the whole document is checked.
        if (m_depth == 2 && m_inElement) {
            m_inElement = false;
            m_movie.createdAt = Movie::keyTimestampMillis(m_movie.keyId);
            if (!m_dataError && (!m_keep || m_keep(m_movie))) {
                m_repeated.share(m_movie);
                m_movies.append(std::move(m_movie));
                // For example, the 2000th kept title hands on a batch of 2000 and empties the
                // list.
                if (m_batches && m_movies.size() >= kTitleBatchSize) {
                    m_batches->titles(std::exchange(m_movies, {}));
                    m_handedOn = true;
                }
            }
            // Every element is counted, kept or not, so error messages give its position in the
            // array: in [{}, 5], the 5 is "Catalogue entry 1".
            ++m_index;
        }
        return true;
    }

    bool end_array()
    {
        if (m_capture) {
            const bool ok = m_capture->builder.end_array();
            leave();
            if (m_depth == 3)
                endCapture();
            return ok;
        }
        leave();
        // Once the data array closes, arrays at depth 2 inside other top-level members are not
        // read as titles.
        if (m_depth == 1 && m_inData)
            m_inData = false;
        return true;
    }

    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &e)
    {
        // Throwing keeps the library's message. FormatError is not a json::exception, so it passes
        // through readRange's catch unchanged.
        throw FormatError(QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what()));
    }

private:
    struct Capture
    {
        json root;
        // The true argument makes the builder throw on errors; readRange turns those into
        // FormatError.
        nlohmann::detail::json_sax_dom_parser<json> builder{root, true};
    };

    // These predicates only hold before enter() has counted the new container.
    bool isDataValue() const { return m_depth == 1 && m_topIsObject && m_nextIsData; }
    bool isElement() const { return m_depth == 2 && m_inData; }
    bool isMemberValue() const { return m_depth == 3 && m_inElement; }

    void enter()
    {
        // The 257th open container throws, counting captured levels as well.
        if (++m_depth > kMaxJsonDepth)
            throw FormatError(
                QStringLiteral("Invalid JSON: nested more than %1 levels deep").arg(kMaxJsonDepth));
    }
    void leave() { --m_depth; }

    bool scalar(const Value &value)
    {
        if (m_capture) {
            switch (value.kind) {
            case Value::Null:
                return m_capture->builder.null();
            case Value::Boolean:
                return m_capture->builder.boolean(value.boolean);
            case Value::Integer:
                return m_capture->builder.number_integer(value.integer);
            case Value::Unsigned:
                return m_capture->builder.number_unsigned(value.unsignedInteger);
            case Value::Float:
                return m_capture->builder.number_float(value.real, std::string());
            case Value::String:
                return m_capture->builder.string(*value.text);
            // Array and Object never reach scalar; containers come through start_object and
            // start_array.
            default:
                return true;
            }
        }
        // Scalars in any other place, such as other top-level members, are ignored.
        if (m_depth == 0)
            topNotObject(value);
        else if (isDataValue())
            dataValue(value);
        else if (isElement())
            elementNotObject(value);
        else if (isMemberValue())
            memberScalar(value);
        return true;
    }

    void topNotObject(const Value &value)
    {
        m_topError =
            QStringLiteral("The catalogue document is %1, not an object").arg(value.kindName());
    }

    /// The value of the document's "data" member: null is no titles, an
    /// array holds them, anything else is an error.
    void dataValue(const Value &value)
    {
        // Cleared so that only the first value after the key counts as "data".
        m_nextIsData = false;
        if (value.kind != Value::Null && value.kind != Value::Array) {
            m_dataError =
                QStringLiteral("Member \"data\" is %1, not an array").arg(value.kindName());
        }
    }

    void elementNotObject(const Value &value)
    {
        // Only the first bad element is reported, but the later ones are still counted.
        if (!m_dataError) {
            m_dataError = QStringLiteral("Catalogue entry %1 is %2, not an object")
                              .arg(m_index)
                              .arg(value.kindName());
        }
        ++m_index;
    }

    void memberScalar(const Value &value)
    {
        if (!m_field)
            return;
        Movie &m = m_movie;
        switch (m_field->kind) {
        case FieldRule::Text:
            // Any scalar becomes text; null gives an empty QString.
            m.*(m_field->text) = textOf(value);
            break;
        case FieldRule::IsTv:
            // Only a boolean true sets it; a string "true" or the number 1 leaves it false.
            m.isTv = value.kind == Value::Boolean && value.boolean;
            break;
        case FieldRule::Rating:
            // A string or null gives 0.
            m.rating = value.kind == Value::Integer    ? double(value.integer)
                       : value.kind == Value::Unsigned ? double(value.unsignedInteger)
                       : value.kind == Value::Float    ? value.real
                                                       : 0.0;
            break;
        case FieldRule::Views:
            // An unsigned value above the qint64 maximum, such as 2^63, gives 0.
            m.views =
                value.kind == Value::Integer ? value.integer
                : value.kind == Value::Unsigned
                    ? (value.unsignedInteger > std::uint64_t(std::numeric_limits<qint64>::max())
                           ? 0
                           : qint64(value.unsignedInteger))
                : value.kind == Value::Float ? json_fields::truncatedDouble(value.real)
                                             : 0;
            break;
        }
    }

    /// A container as a member's value: a text member takes its JSON text,
    /// which needs the container built; any other member reads it as 0/false.
    void memberContainer()
    {
        if (!m_field)
            return;
        switch (m_field->kind) {
        case FieldRule::Text:
            // The caller sees m_capture set and passes the opening event to the new builder.
            m_capture = std::make_unique<Capture>();
            break;
        case FieldRule::IsTv:
            m_movie.isTv = false;
            break;
        case FieldRule::Rating:
            m_movie.rating = 0.0;
            break;
        case FieldRule::Views:
            m_movie.views = 0;
            break;
        }
    }

    void endCapture()
    {
        // The member's text is the text form of the captured value.
        m_movie.*(m_field->text) = textForm(m_capture->root);
        m_capture.reset();
    }

    static QString textOf(const Value &value)
    {
        switch (value.kind) {
        case Value::String:
            // The parser hands strings over as UTF-8 bytes.
            return QString::fromUtf8(value.text->data(), qsizetype(value.text->size()));
        case Value::Integer:
            return QString::number(value.integer);
        case Value::Unsigned:
            return QString::number(value.unsignedInteger);
        case Value::Float:
            return doubleText(value.real);
        case Value::Boolean:
            return value.boolean ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return QString();
        }
    }

    const KeepTitle &m_keep;
    TitleBatchSink *m_batches;
    /// Titles of the current "data" member have gone to m_batches.
    bool m_handedOn = false;
    // Counts every open container, captured ones included; compared with kMaxJsonDepth.
    std::size_t m_depth = 0;
    bool m_topIsObject = false;
    std::optional<QString> m_topError;
    bool m_nextIsData = false;
    bool m_inData = false;
    std::optional<QString> m_dataError;
    qsizetype m_index = 0;
    QList<Movie> m_movies;
    RepeatedTexts m_repeated;
    bool m_inElement = false;
    Movie m_movie;
    const FieldRule *m_field = nullptr;
    // Non-null only while the container value of a text member is being built.
    std::unique_ptr<Capture> m_capture;
};

/// The parser's view of text arriving in pieces: an input iterator whose
/// comparison with the end waits for the next piece when the current one is
/// used up. The parser reads a character at a time, so the position is kept
/// in the iterator itself, not behind a pointer the compiler must reload.
class PieceIterator
{
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char *;
    using reference = const char &;

    PieceIterator() = default;
    explicit PieceIterator(CataloguePieces *pieces) : m_pieces(pieces) {}

    // Valid only after a comparison with the end has returned true; the parser always compares
    // first.
    char operator*() const { return *m_pos; }
    PieceIterator &operator++()
    {
        ++m_pos;
        return *this;
    }
    // Only ever compared with the end.
    bool operator!=(const PieceIterator &) const { return m_pos != m_end || refill(); }
    bool operator==(const PieceIterator &other) const { return !(*this != other); }

private:
    // Skips empty pieces and blocks inside next(); returns false once the queue is closed and
    // drained, or aborted.
    bool refill() const
    {
        while (m_pieces && m_pieces->next(m_piece)) {
            if (!m_piece.isEmpty()) {
                m_pos = m_piece.constData();
                m_end = m_pos + m_piece.size();
                return true;
            }
        }
        return false;
    }

    CataloguePieces *m_pieces = nullptr;
    // Holds the current piece, so m_pos and m_end point into live data.
    mutable QByteArray m_piece;
    mutable const char *m_pos = nullptr;
    mutable const char *m_end = nullptr;
};

// Serves both plain character pointers and PieceIterator.
template <typename Iterator>
QList<Movie> readRange(Iterator first, Iterator last, const KeepTitle &keep,
                       TitleBatchSink *batches = nullptr)
{
    CatalogueSax sax(keep, batches);
    try {
        json::sax_parse(std::move(first), std::move(last), &sax);
    } catch (const json::exception &e) {
        // Raised by the tree builder of a member value (e.g. an excessive size).
        throw FormatError(QStringLiteral("Invalid JSON: ") + QString::fromUtf8(e.what()));
    }
    // Structural errors are thrown only after the whole text has parsed, so a syntax error
    // anywhere takes precedence over them.
    return sax.finish();
}

} // namespace

// The queue is notified after the lock is released. A piece pushed after close() or abort() is
// dropped.
void CataloguePieces::push(QByteArray piece)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_closed)
            return;
        m_queue.push_back(std::move(piece));
    }
    m_changed.notify_one();
}

void CataloguePieces::close()
{
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_one();
}

void CataloguePieces::abort()
{
    // The dropped pieces are freed when this function returns, after the lock has been released.
    std::deque<QByteArray> dropped;
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        dropped.swap(m_queue);
    }
    m_changed.notify_one();
}

// Waits only while the queue is empty and still open. After close(), the pieces still queued are
// returned before false; after abort(), the queue is empty, so it returns false at once.
bool CataloguePieces::next(QByteArray &piece)
{
    std::unique_lock lock(m_mutex);
    if (m_queue.empty() && !m_closed) {
        const auto since = std::chrono::steady_clock::now();
        m_changed.wait(lock, [this] { return !m_queue.empty() || m_closed; });
        // Only the reading thread calls next(), so m_waited is updated without the lock shared
        // with other readers.
        m_waited += std::chrono::steady_clock::now() - since;
    }
    if (m_queue.empty())
        return false;
    piece = std::move(m_queue.front());
    m_queue.pop_front();
    return true;
}

QList<Movie> readCatalogue(std::string_view utf8, const KeepTitle &keep)
{
    return readRange(utf8.data(), utf8.data() + utf8.size(), keep);
}

QList<Movie> readCatalogue(CataloguePieces &pieces, const KeepTitle &keep, TitleBatchSink *batches)
{
    return readRange(PieceIterator(&pieces), PieceIterator(), keep, batches);
}

QList<Movie> readCatalogueBody(const QByteArray &body, const QByteArray &contentType,
                               const KeepTitle &keep, TitleBatchSink *batches)
{
    // `storage` must outlive the parse because `text` may point into it.
    std::string storage;
    const std::string_view text = utf8BodyText(body, contentType, storage);
    return readRange(text.data(), text.data() + text.size(), keep, batches);
}

} // namespace kivelo
