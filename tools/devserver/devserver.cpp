/*
 * Runs a local HTTP server for development that answers catalogue, media stream, TMDB-style JSON,
 * rendered artwork, episode data and account requests, plus /control/ requests and DevServer
 * methods that change its state while it runs. Every request enters State::handle, which takes the
 * Range list, splits off an optional /fault/<word> prefix, counts the request, applies any fault,
 * and then lets route pick a handler. Each handler builds a Reply, and write hands it to the
 * library as a content provider. The catalogue lives as a JSON value, its cached text and a lazily
 * built TitleIndex, all guarded by one mutex; any change to the document must call documentChanged
 * so text and index are rebuilt on next use. start launches the listening thread and stop joins
 * it.
 */
#include "devserver.h"

#include "account_store.h"
#include "artwork.h"
#include "catalogue.h"
#include "media_files.h"
#include "show_data.h"

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

namespace kivelo::devserver {

namespace fs = std::filesystem;

namespace {

// Content types for the three kinds of body written here; kText is also the Reply default.
constexpr const char *kJson = "application/json; charset=utf-8";
constexpr const char *kHtml = "text/html; charset=utf-8";
constexpr const char *kText = "text/plain; charset=utf-8";

// Wall-clock milliseconds since the Unix epoch, used for time stamps in catalogue titles; pause
// measures its delays with steady_clock instead.
std::int64_t nowMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    // substr clamps to the text's size, so a prefix longer than the text simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool endsWith(std::string_view text, std::string_view suffix)
{
    // The size check comes first because substr throws when its start lies past the end.
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Splits on every '/' and keeps empty parts: "a//b/" gives {"a", "", "b", ""} and "" gives {""}.
// The `<=` in the loop is what adds the empty part after a trailing slash.
std::vector<std::string> splitPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::optional<int> parseInt(std::string_view text)
{
    int value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number: "12x", "" and "+5" give nullopt, as does a value outside
    // int's range.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

// The text form of a catalogue value: a string as is, a number as its digits,
// null or absent as "".
std::string textOf(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    if (it->is_string())
        return it->get<std::string>();
    // A float with a whole value, such as 2019.0, is written as "2019" rather than dump's
    // "2019.0"; integers, booleans and other floats fall through to dump, so true becomes "true".
    if (it->is_number_float()) {
        const double value = it->get<double>();
        if (value == static_cast<double>(static_cast<std::int64_t>(value)))
            return std::to_string(static_cast<std::int64_t>(value));
    }
    return it->dump();
}

// Replaces the five characters that could end element text or a quoted attribute; every other byte
// is copied unchanged.
std::string htmlEscape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Percent-encodes every byte except letters, digits, "-_.~" and '/', keeping path separators
// intact: a space becomes "%20". Bytes are read as unsigned so c >> 4 stays within 0..15.
std::string urlEncodePath(std::string_view path)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
            c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The title is escaped in both places it appears; bodyHtml is inserted as is, so callers escape
// whatever they put into it.
std::string htmlPage(const std::string &title, const std::string &bodyHtml)
{
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
           htmlEscape(title) +
           "</title><style>body{font-family:sans-serif;background:#0c0e12;color:#eee;"
           "max-width:720px;margin:3em auto;padding:0 1em}a{color:#8ab4f8}</style></head>"
           "<body><h1>" +
           htmlEscape(title) + "</h1>" + bodyHtml + "</body></html>\n";
}

// What one title of the catalogue contributes to the other services.
struct TitleRef
{
    std::string name;
    std::string slug;
    std::string year;
    std::string trailer;
    // True only for an "isTV" that is a JSON boolean true; a string "true" or the number 1 counts
    // as a movie.
    bool tv = false;

    // Packs the three fields the show data functions take, in that order.
    ShowRef show() const { return {name, slug, year}; }
};

// Lookup tables over one snapshot of the catalogue. Each map gives a position in `titles`; because
// buildIndex uses emplace, the first title wins whenever a key repeats.
struct TitleIndex
{
    // One entry per object in "data", in document order; non-object items are skipped, so
    // positions can differ from array indexes.
    std::vector<TitleRef> titles;
    std::unordered_map<std::string, std::size_t> showByKey; // episode database keys
    // Both TMDB maps are keyed by the text form of "tmdb" and split by isTV, so a movie and a show
    // may share an id.
    std::unordered_map<std::string, std::size_t> tvByTmdb;
    std::unordered_map<std::string, std::size_t> movieByTmdb;
    std::unordered_map<std::string, std::size_t> byArtwork; // path without leading "/"
    std::unordered_map<std::string, std::size_t> bySlug;
    std::unordered_map<std::string, std::size_t> byTrailer;

    // The pointer refers into `titles` and stays valid only while the caller holds the shared_ptr
    // to this index.
    const TitleRef *find(const std::unordered_map<std::string, std::size_t> &map,
                         const std::string &key) const
    {
        const auto it = map.find(key);
        return it == map.end() ? nullptr : &titles[it->second];
    }
};

// "//a/b" gives "a/b" and "/" gives "".
std::string withoutLeadingSlashes(std::string_view path)
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return std::string(path);
}

// A document that is not an object, or lacks an array "data", yields an empty index, so every
// lookup misses instead of failing. The index is shared as const, which lets a handler keep using
// it after the document changes.
std::shared_ptr<const TitleIndex> buildIndex(const nlohmann::json &document)
{
    auto index = std::make_shared<TitleIndex>();
    if (!document.is_object())
        return index;
    const auto data = document.find("data");
    if (data == document.end() || !data->is_array())
        return index;
    index->titles.reserve(data->size());
    for (const auto &item : *data) {
        if (!item.is_object())
            continue;
        TitleRef ref;
        ref.name = textOf(item, "moviename");
        ref.slug = slugify(ref.name);
        ref.year = textOf(item, "movieyear");
        ref.trailer = textOf(item, "movietrailer");
        const auto isTv = item.find("isTV");
        ref.tv = isTv != item.end() && isTv->is_boolean() && isTv->get<bool>();
        const std::size_t at = index->titles.size();
        index->titles.push_back(ref);

        const std::string tmdb = textOf(item, "tmdb");
        if (!tmdb.empty())
            (ref.tv ? index->tvByTmdb : index->movieByTmdb).emplace(tmdb, at);
        if (ref.tv) {
            const std::string key = textOf(item, "moviekey");
            const std::string season = textOf(item, "newseason");
            if (!key.empty())
                index->showByKey.emplace(key, at);
            // The season value is registered as is and with "brisvane-" in front, so either form
            // finds the show: season "x" adds keys "x" and "brisvane-x". A value that already
            // starts with the prefix is added only once.
            if (!season.empty()) {
                index->showByKey.emplace(season, at);
                if (!startsWith(season, "brisvane-"))
                    index->showByKey.emplace("brisvane-" + season, at);
            }
        }
        // Poster and banner paths are stored without leading slashes, matching how image() strips
        // the requested path before looking it up.
        for (const char *artwork : {"movieposter", "moviebanner"}) {
            const std::string path = withoutLeadingSlashes(textOf(item, artwork));
            if (!path.empty())
                index->byArtwork.emplace(path, at);
        }
        // Every title gets a slug entry, even an empty one; of titles with equal slugs the first
        // is kept.
        index->bySlug.emplace(ref.slug, at);
        if (!ref.trailer.empty())
            index->byTrailer.emplace(ref.trailer, at);
    }
    return index;
}

// One answer before it is handed to the HTTP library: a body in memory or a
// part of an open file.
struct Reply
{
    int status = 200;
    std::string contentType = kText;
    // write sends from `body` whenever it is set and otherwise reads `file`; exactly one of them
    // is set for any non-empty reply built here.
    std::shared_ptr<const std::string> body;
    std::shared_ptr<std::ifstream> file;
    // Where the bytes start in `file` and how many to send; for in-memory replies offset stays 0
    // and length is the body size.
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    httplib::Headers headers;

    static Reply text(int status, std::string type, std::string content)
    {
        Reply reply;
        reply.status = status;
        reply.contentType = std::move(type);
        // The length is taken before `content` is moved away.
        reply.length = content.size();
        reply.body = std::make_shared<const std::string>(std::move(content));
        return reply;
    }
    static Reply json(int status, const nlohmann::json &value)
    {
        return text(status, kJson, value.dump());
    }
    // Shares the cached catalogue text instead of copying it; `content` must not be null.
    static Reply shared(std::shared_ptr<const std::string> content, std::string type)
    {
        Reply reply;
        reply.contentType = std::move(type);
        reply.length = content->size();
        reply.body = std::move(content);
        return reply;
    }
    // The caller picks the status: 301 for the support page, 302 for stream redirects.
    static Reply redirect(int status, const std::string &location)
    {
        Reply reply = text(status, kText, "Moved to " + location + "\n");
        reply.headers.emplace("Location", location);
        return reply;
    }
};

// TMDB's error body shape; this file uses code 7 for a wrong key and 34 for not found.
nlohmann::json tmdbError(int code, const char *message)
{
    return {{"status_code", code}, {"status_message", message}, {"success", false}};
}

Reply tmdbNotFound()
{
    return Reply::json(404, tmdbError(34, "The resource you requested could not be found."));
}

} // namespace

// Accepted words are "none", "slow", "slow-<ms>" with ms from 0 to 120000, "cut", "500" and
// "malformed"; anything else, including "slow-" or "slow-abc", gives nullopt. "none" returns a
// default Fault, which callers use to remove a registered fault.
std::optional<Fault> Fault::parse(const std::string &word)
{
    if (word == "none")
        return Fault{};
    if (word == "slow")
        return slow();
    if (startsWith(word, "slow-")) {
        const auto ms = parseInt(std::string_view(word).substr(5));
        if (!ms || *ms < 0 || *ms > 120000)
            return std::nullopt;
        return slow(*ms);
    }
    if (word == "cut")
        return cut();
    if (word == "500")
        return serverError();
    if (word == "malformed")
        return malformed();
    return std::nullopt;
}

// Everything behind the DevServer handle: the options, the listening server and its thread, the
// catalogue with its caches, faults, request counts, artwork and accounts.
struct DevServer::State
{
    // versionAnswer reads the member `options`, which is already set because it is declared first.
    // Artwork and accounts get paths under dataDir, or empty strings when no dataDir is given.
    explicit State(Options o)
        : options(std::move(o)), startedMs(nowMillis()), versionAnswer(options.versionAnswer),
          artwork(options.dataDir.empty() ? std::string()
                                          : (fs::path(options.dataDir) / "images").string()),
          accounts(options.dataDir.empty() ? std::string()
                                           : (fs::path(options.dataDir) / "users.json").string())
    {
        // Only the generated text is made here; `document` stays null until parsedDocument parses
        // the text. The sample branch leaves documentText null, so the first catalogueText call
        // dumps it.
        if (options.titles > 0) {
            // Parsed only when something needs the document itself, so a large
            // generated catalogue is served at once.
            documentText = std::make_shared<const std::string>(
                generatedCatalogueText(options.titles, startedMs));
            documentParsed = false;
        } else {
            document = sampleCatalogue(startedMs);
        }
    }

    Options options;
    const std::int64_t startedMs;

    std::unique_ptr<httplib::Server> server;
    std::thread thread;
    int port = 0;
    // Read without the mutex by pause and by content providers, so stop can end slow faults and
    // long replies early.
    std::atomic<bool> stopping{false};

    mutable std::mutex mutex;                        // guards the members down to `freshSerial`
    nlohmann::json document;                         // see `parsedDocument()`
    bool documentParsed = true;                      // false: only `documentText` is set
    std::shared_ptr<const std::string> documentText; // null when out of date
    std::shared_ptr<const TitleIndex> index;         // null when out of date
    std::string versionAnswer;
    std::map<std::string, Fault> faults;
    // Keyed by the path after any /fault/ prefix is removed.
    std::unordered_map<std::string, int> requestCounts;
    // Grows by one for each fresh title and is never reset, so titles from separate adds stay
    // unique.
    std::uint64_t freshSerial = 0;

    ArtworkRenderer artwork;
    AccountStore accounts;

    /// The document, parsed from its text first if need be; the caller holds `mutex`.
    nlohmann::json &parsedDocument()
    {
        if (!documentParsed) {
            // Throws if the text is not valid JSON. documentText is kept afterwards, since it
            // still matches the parsed value.
            document = nlohmann::json::parse(*documentText);
            documentParsed = true;
        }
        return document;
    }

    /// Appends `count` fresh titles; the caller holds `mutex`. Gives the new total.
    std::size_t addFresh(int count)
    {
        // A document that is not an object is replaced by one, and a non-array "data" by an array:
        // after posting `[]`, adding 2 leaves {"data": [two fresh titles]}. All titles of one call
        // share the same time stamp.
        nlohmann::json &doc = parsedDocument();
        if (!doc.is_object())
            doc = nlohmann::json::object();
        auto &data = doc["data"];
        if (!data.is_array())
            data = nlohmann::json::array();
        const std::int64_t now = nowMillis();
        for (int i = 0; i < count; ++i)
            data.push_back(freshTitle(++freshSerial, now));
        documentChanged();
        return data.size();
    }

    // Must run under `mutex` after every change to `document`, or later requests would get stale
    // text or a stale index.
    void documentChanged()
    {
        documentText.reset();
        index.reset();
    }

    std::shared_ptr<const std::string> catalogueText()
    {
        std::lock_guard lock(mutex);
        // documentText is null only after a change made through the parsed document, so dumping
        // `document` here gives the current value. The shared pointer keeps the text alive for a
        // reply still sending it after the document changes.
        if (!documentText)
            documentText = std::make_shared<const std::string>(document.dump());
        return documentText;
    }

    std::shared_ptr<const TitleIndex> titleIndex()
    {
        std::lock_guard lock(mutex);
        // Building may parse the generated text first, which can throw.
        if (!index)
            index = buildIndex(parsedDocument());
        return index;
    }

    // The longest matching prefix wins: with faults on "/stream/" and "/stream/a", the path
    // "/stream/a.mp4" gets the second. Matching is plain string comparison, so "/st" also covers
    // "/stream/...". A copy is returned so the lock ends here.
    std::optional<Fault> faultFor(const std::string &path) const
    {
        std::lock_guard lock(mutex);
        const Fault *best = nullptr;
        std::size_t bestLength = 0;
        for (const auto &[prefix, fault] : faults) {
            if (startsWith(path, prefix) && (!best || prefix.size() > bestLength)) {
                best = &fault;
                bestLength = prefix.size();
            }
        }
        return best ? std::optional<Fault>(*best) : std::nullopt;
    }

    // Sleeps in 10 ms steps and checks `stopping` each time, so a long slow fault does not hold up
    // stop; the delay is therefore only accurate to about 10 ms.
    void pause(int ms) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    void handle(const httplib::Request &req, httplib::Response &res);
    void handleControl(const httplib::Request &req, httplib::Response &res);
    Reply route(const httplib::Request &req, const std::string &path, const std::string &prefix,
                const std::vector<std::pair<std::int64_t, std::int64_t>> &ranges);
    Reply stream(const httplib::Request &req, const std::string &link, const std::string &prefix,
                 const std::vector<std::pair<std::int64_t, std::int64_t>> &ranges);
    Reply tmdb(const httplib::Request &req, const std::string &rest);
    Reply image(const std::string &rest);
    Reply episodes(const std::string &rest);
    Reply account(const httplib::Request &req, const std::string &rest);
    void write(Reply reply, httplib::Response &res, bool cut);
};

void DevServer::State::handle(const httplib::Request &req, httplib::Response &res)
{
    // httplib 0.11 cuts every routed body down to the Range header without
    // checking it against the body's length. The stream host does its own
    // range handling (with 416 for ranges past the end); every other answer
    // ignores Range, as a server may. The request object is the library's
    // own non-const local, so clearing its parsed ranges is well defined.
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto &[first, last] : req.ranges)
        ranges.emplace_back(first, last);
    const_cast<httplib::Request &>(req).ranges.clear();

    // Control requests skip the fault prefix, request counting and faults.
    if (startsWith(req.path, "/control/")) {
        handleControl(req, res);
        return;
    }

    std::string path = req.path;
    std::string prefix;
    std::optional<Fault> fault;
    // For "/fault/slow-200/stream/a.mp4" the word is "slow-200", the prefix "/fault/slow-200" and
    // the path "/stream/a.mp4"; "/fault/cut" alone routes to "/". The prefix travels on so
    // redirects stay under the same fault. "/fault/" with no word fails to parse and gets 404.
    if (startsWith(path, "/fault/")) {
        const std::size_t slash = path.find('/', 7);
        const std::string word =
            path.substr(7, slash == std::string::npos ? std::string::npos : slash - 7);
        fault = Fault::parse(word);
        if (!fault) {
            write(Reply::text(404, kText, "Unknown fault \"" + word + "\".\n"), res, false);
            return;
        }
        prefix = path.substr(0, slash == std::string::npos ? path.size() : slash);
        path = slash == std::string::npos ? "/" : path.substr(slash);
    }
    {
        std::lock_guard lock(mutex);
        // Counting comes before any fault, so slowed, failed and cut requests are counted too; a
        // request with an unknown fault word is not.
        ++requestCounts[path];
    }
    // A fault named in the URL takes precedence; registered faults are matched against the path
    // with the prefix already removed.
    if (!fault)
        fault = faultFor(path);
    const Fault::Kind kind = fault ? fault->kind : Fault::Kind::None;

    // A slow fault only delays and then routes normally; server error and malformed answers end
    // the request without routing.
    if (kind == Fault::Kind::Slow)
        pause(fault->delayMs);
    if (kind == Fault::Kind::ServerError) {
        write(Reply::text(500, kText, "Internal Server Error\n"), res, false);
        return;
    }
    if (kind == Fault::Kind::Malformed) {
        // A JSON body that stops in the middle of a value, sent with status 200 and the JSON type,
        // so a client sees a parse failure rather than an HTTP error.
        write(Reply::text(200, kJson, R"({"data": [{"moviename": "Broken", "isTV": tr)"), res,
              false);
        return;
    }
    Reply reply;
    // Any exception from a handler, such as a failed parse of the catalogue text, becomes a 500
    // carrying its message.
    try {
        reply = route(req, path, prefix, ranges);
    } catch (const std::exception &error) {
        reply = Reply::text(500, kText, std::string("Server error: ") + error.what() + "\n");
    }
    write(std::move(reply), res, kind == Fault::Kind::Cut);
}

void DevServer::State::write(Reply reply, httplib::Response &res, bool cut)
{
    // Status and headers are set before the body; an empty reply uses plain set_content, since no
    // provider is needed.
    res.status = reply.status;
    for (const auto &[name, value] : reply.headers)
        res.set_header(name.c_str(), value);
    if (reply.length == 0) {
        res.set_content(std::string(), reply.contentType.c_str());
        return;
    }
    // A cut answer declares the whole length and then stops half-way.
    const std::uint64_t limit = cut ? reply.length / 2 : reply.length;
    auto body = reply.body;
    auto file = reply.file;
    const std::uint64_t start = reply.offset;
    // The library calls the provider repeatedly with growing offsets until the announced length is
    // sent or it returns false. Each chunk is capped at 256 KiB, and the shared_ptrs captured here
    // keep the body or file open for as long as the provider lives.
    res.set_content_provider(static_cast<std::size_t>(reply.length), reply.contentType.c_str(),
                             [body, file, start, limit, this](
                                 std::size_t offset, std::size_t length, httplib::DataSink &sink) {
                                 if (offset >= limit || stopping)
                                     return false;
                                 const std::size_t count = static_cast<std::size_t>(
                                     std::min<std::uint64_t>({length, limit - offset, 256 * 1024}));
                                 // For in-memory bodies the offset counts from the start of the
                                 // body, since their reply offset is always 0.
                                 if (body)
                                     return sink.write(body->data() + offset, count);
                                 std::string buffer(count, '\0');
                                 // For files the offset counts from the start of the chosen range,
                                 // so the read position is range start plus offset. A short read
                                 // ends the reply.
                                 file->seekg(static_cast<std::streamoff>(start + offset));
                                 file->read(buffer.data(), static_cast<std::streamsize>(count));
                                 if (file->gcount() != static_cast<std::streamsize>(count))
                                     return false;
                                 return sink.write(buffer.data(), count);
                             });
}

Reply DevServer::State::route(const httplib::Request &req, const std::string &path,
                              const std::string &prefix,
                              const std::vector<std::pair<std::int64_t, std::int64_t>> &ranges)
{
    // Account paths come before the method check because login and register need POST; every other
    // path answers GET and HEAD only, else 405. Handlers receive the path without its prefix, so
    // "/tmdb/3/tv/5" reaches tmdb as "tv/5".
    const bool get = req.method == "GET" || req.method == "HEAD";
    if (startsWith(path, "/account/"))
        return account(req, path.substr(9));
    if (!get)
        return Reply::text(405, kText, "Method not allowed.\n");

    if (path == "/catalogue/data.json")
        return Reply::shared(catalogueText(), kJson);
    if (startsWith(path, "/stream/"))
        return stream(req, path.substr(8), prefix, ranges);
    if (startsWith(path, "/tmdb/3/"))
        return tmdb(req, path.substr(8));
    if (startsWith(path, "/tmdb-images/t/p/"))
        return image(path.substr(17));
    if (startsWith(path, "/episodes/"))
        return episodes(path.substr(10));
    if (startsWith(path, "/tmdb-web/person/")) {
        const std::string rest = path.substr(17);
        std::int64_t id = 0;
        // from_chars needs at least one leading digit but ignores anything after the digits, so
        // "42-name" gives id 42 and "-3" gives -3.
        const auto parsed = std::from_chars(rest.data(), rest.data() + rest.size(), id);
        if (parsed.ptr == rest.data())
            return Reply::text(404, kHtml, htmlPage("Not found", "<p>No such person.</p>"));
        const std::string name = personName(id);
        return Reply::text(200, kHtml,
                           htmlPage(name, "<p>Actor. Known for work in film and television.</p>"
                                          "<p>Person id " +
                                              std::to_string(id) +
                                              " on the local stand-in of TMDB.</p>"));
    }
    if (path == "/youtube/watch") {
        const std::string id = req.get_param_value("v");
        if (id.empty())
            return Reply::text(400, kHtml, htmlPage("No video", "<p>No video id given.</p>"));
        // An unknown trailer id still gets 200, with a generic heading built from the id.
        const auto index = titleIndex();
        const TitleRef *title = index->find(index->byTrailer, id);
        const std::string heading = title ? title->name + " - Official Trailer" : "Trailer " + id;
        return Reply::text(200, kHtml,
                           htmlPage(heading, "<p>Video id <code>" + htmlEscape(id) +
                                                 "</code>, played by the local stand-in of "
                                                 "the video site.</p>"));
    }
    // The redirect keeps the fault prefix: "/fault/slow/support" goes to "/fault/slow/support/".
    if (path == "/support")
        return Reply::redirect(301, prefix + "/support/");
    if (path == "/support/") {
        return Reply::text(
            200, kHtml,
            htmlPage("Kivelo support",
                     "<p>Get the newest version of Kivelo and help with your account.</p>"
                     "<p>Write to <a href=\"mailto:support@kivelo.localhost\">"
                     "support@kivelo.localhost</a>.</p>"));
    }
    if (path == "/") {
        return Reply::text(200, kHtml,
                           htmlPage("kivelo-devserver",
                                    "<ul><li><a href=\"/catalogue/data.json\">catalogue</a></li>"
                                    "<li>/stream/&lt;link&gt;</li><li>/tmdb/3/...</li>"
                                    "<li>/tmdb-images/t/p/{w185|w342|w780}/&lt;path&gt;</li>"
                                    "<li>/episodes/Data/&lt;key&gt;/seasons.json</li>"
                                    "<li>/account/ombrine/api/{login,register,version}.php</li>"
                                    "<li><a href=\"/support/\">support</a></li></ul>"));
    }
    return Reply::text(404, kText, "Not found\n");
}

Reply DevServer::State::stream(const httplib::Request &req, const std::string &link,
                               const std::string &prefix,
                               const std::vector<std::pair<std::int64_t, std::int64_t>> &ranges)
{
    // Some file hosts answer with a redirect first.
    if (startsWith(link, "go/") && isSafeMediaLink(link.substr(3)))
        return Reply::redirect(302, prefix + "/stream/" + urlEncodePath(link.substr(3)));

    // Unsafe paths get 400 and missing files 404; only a found file goes further.
    const MediaLookup found = findMedia(options.mediaDir, link);
    if (found.outcome == MediaLookup::Outcome::Unsafe)
        return Reply::text(400, kText, "Bad stream path.\n");
    if (found.outcome == MediaLookup::Outcome::Missing)
        return Reply::text(404, kText, "No such stream.\n");

    std::error_code error;
    // A file that cannot be sized, for example one removed after the lookup, is treated as
    // missing.
    const std::uint64_t size = fs::file_size(found.file, error);
    if (error)
        return Reply::text(404, kText, "No such stream.\n");
    const RangeChoice range = chooseRange(ranges, size);
    if (range.kind == RangeChoice::Kind::Unsatisfiable) {
        Reply reply = Reply::text(416, kText, "Requested range not satisfiable.\n");
        reply.headers.emplace("Content-Range", "bytes */" + std::to_string(size));
        reply.headers.emplace("Accept-Ranges", "bytes");
        return reply;
    }
    // The file is opened only once the range is known to be servable, and it is shared with the
    // content provider.
    auto file = std::make_shared<std::ifstream>(found.file, std::ios::binary);
    if (!*file)
        return Reply::text(500, kText, "Cannot read the stream.\n");

    Reply reply;
    reply.contentType = mediaContentType(found.file);
    reply.file = std::move(file);
    reply.offset = range.offset;
    reply.length = range.length;
    reply.headers.emplace("Accept-Ranges", "bytes");
    // A part answer gets 206 with an inclusive end: offset 100, length 50 and size 1000 give
    // "bytes 100-149/1000". Other answers keep status 200.
    if (range.kind == RangeChoice::Kind::Part) {
        reply.status = 206;
        reply.headers.emplace("Content-Range", "bytes " + std::to_string(range.offset) + "-" +
                                                   std::to_string(range.offset + range.length - 1) +
                                                   "/" + std::to_string(size));
    }
    return reply;
}

Reply DevServer::State::tmdb(const httplib::Request &req, const std::string &rest)
{
    // The key must equal the configured one exactly; a missing key also gets the TMDB 401 body
    // with code 7.
    if (!req.has_param("api_key") || req.get_param_value("api_key") != options.tmdbKey) {
        return Reply::json(401, tmdbError(7, "Invalid API key: You must be granted a valid key."));
    }
    // "tv/1399/season/2" splits into {"tv", "1399", "season", "2"}; a trailing slash adds an empty
    // part, so "tv/1399/" matches nothing and gets 404.
    const auto parts = splitPath(rest);
    const auto index = titleIndex();
    // movie/<id>/credits, tv/<id>/credits
    if (parts.size() == 3 && parts[2] == "credits" && (parts[0] == "movie" || parts[0] == "tv")) {
        const TitleRef *title =
            index->find(parts[0] == "tv" ? index->tvByTmdb : index->movieByTmdb, parts[1]);
        if (!title)
            return tmdbNotFound();
        return Reply::json(200, tmdbCredits(title->name, parts[1]));
    }
    if (parts.size() >= 2 && parts[0] == "tv") {
        const TitleRef *title = index->find(index->tvByTmdb, parts[1]);
        if (!title)
            return tmdbNotFound();
        if (parts.size() == 2)
            return Reply::json(200, tmdbShow(title->show(), parts[1]));
        if (parts.size() == 4 && parts[2] == "season") {
            // A season number that is not an integer, or one tmdbSeason does not know, gets the
            // TMDB not-found body.
            const auto number = parseInt(parts[3]);
            const auto season =
                number ? tmdbSeason(title->show(), parts[1], *number) : std::nullopt;
            if (!season)
                return tmdbNotFound();
            return Reply::json(200, *season);
        }
    }
    // Every other path, movie details among them, gets the TMDB not-found body.
    return tmdbNotFound();
}

Reply DevServer::State::image(const std::string &rest)
{
    // "w342/poster/x.png" gives size class "w342" and artwork path "poster/x.png"; an unknown size
    // class or an empty path gets 404.
    const std::size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return Reply::text(404, kText, "Not found\n");
    const std::string sizeClass = rest.substr(0, slash);
    const std::string artworkPath = rest.substr(slash + 1);
    const std::string bare = withoutLeadingSlashes(artworkPath);
    if (bare.empty() || !ArtworkRenderer::sizeOf(sizeClass))
        return Reply::text(404, kText, "Not found\n");

    // The label falls back to the path itself. A title's poster or banner path gives its name; a
    // still path whose slug names a title gives the name with season, episode and episode name; a
    // profile path gives the person's name. A still whose slug matches no title keeps the path and
    // is not tried as a profile.
    std::string label = bare;
    const auto index = titleIndex();
    if (const TitleRef *title = index->find(index->byArtwork, bare)) {
        label = title->name;
    } else if (const auto still = parseStillPath(bare)) {
        if (const TitleRef *show = index->find(index->bySlug, still->slug)) {
            label = show->name + "\nS" + std::to_string(still->season) + " E" +
                    std::to_string(still->episode) + ": " +
                    episodeName(show->show(), still->season, still->episode);
        }
    } else if (const auto person = parseProfilePath(bare)) {
        label = personName(*person);
    }
    auto bytes = artwork.png(sizeClass, bare, label);
    // A failed render becomes 404.
    if (!bytes)
        return Reply::text(404, kText, "Not found\n");
    Reply reply = Reply::text(200, "image/png", std::move(*bytes));
    reply.headers.emplace("Cache-Control", "public, max-age=86400");
    return reply;
}

Reply DevServer::State::episodes(const std::string &rest)
{
    // The episode database's REST reads: a path ending in ".json" answers the
    // value stored there, and null for a path that holds nothing.
    if (!endsWith(rest, ".json"))
        return Reply::json(404, {{"error", "Paths end in .json."}});
    // "Data/abc/seasons/0.json" becomes {"Data", "abc", "seasons", "0"}, while "Data/abc.json"
    // becomes {"Data", "abc"} and answers the whole show node.
    const auto parts = splitPath(rest.substr(0, rest.size() - 5));
    if (parts.size() < 2 || parts[0] != "Data" || parts[1].empty())
        return Reply::json(400, {{"error", "Read a show below /Data/<key>."}});
    const auto index = titleIndex();
    const TitleRef *show = index->find(index->showByKey, parts[1]);
    // An unknown key gets 200 with null, the same answer as an empty path below a known show.
    if (!show)
        return Reply::json(200, nullptr);

    nlohmann::json node = {{"name", show->name}, {"seasons", firebaseSeasons(show->show())}};
    // The walk steps into objects by key and into arrays by an in-range, non-negative index; any
    // other step gives null and stops the loop. The static null keeps `at` pointing at something
    // valid after the loop, and `node` lives until the reply is built.
    const nlohmann::json *at = &node;
    static const nlohmann::json null;
    for (std::size_t i = 2; i < parts.size() && !at->is_null(); ++i) {
        const std::string &part = parts[i];
        if (at->is_object()) {
            const auto it = at->find(part);
            at = it == at->end() ? &null : &*it;
        } else if (at->is_array()) {
            const auto n = parseInt(part);
            at = n && *n >= 0 && static_cast<std::size_t>(*n) < at->size() ? &(*at)[*n] : &null;
        } else {
            at = &null;
        }
    }
    return Reply::json(200, *at);
}

Reply DevServer::State::account(const httplib::Request &req, const std::string &rest)
{
    if (rest == "ombrine/api/version.php") {
        if (req.method != "GET" && req.method != "HEAD")
            return Reply::json(405, {{"success", false}, {"message", "Method not allowed."}});
        std::lock_guard lock(mutex);
        // The version is read under the lock because control requests and setVersionAnswer change
        // it from other threads.
        return Reply::json(200, {{"version", versionAnswer}});
    }
    const bool login = rest == "ombrine/api/login.php";
    if (!login && rest != "ombrine/api/register.php")
        return Reply::json(404, {{"success", false}, {"message", "Not found."}});
    if (req.method != "POST")
        return Reply::json(405, {{"success", false}, {"message", "Method not allowed."}});
    // Answers carry status 200 with the outcome in "success", like the real
    // server; only the body tells success from failure.
    const auto body = nlohmann::json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
        return Reply::json(200, {{"success", false}, {"message", "Invalid request."}});
    return Reply::json(200, login ? accounts.login(body) : accounts.registerUser(body));
}

// Each branch matches both path and method, so a request with the wrong method, such as GET
// /control/version, falls through to 404.
void DevServer::State::handleControl(const httplib::Request &req, httplib::Response &res)
{
    const std::string &path = req.path;
    const bool post = req.method == "POST";
    auto answer = [&](int status, const nlohmann::json &value) {
        write(Reply::json(status, value), res, false);
    };
    // Any JSON value is accepted, not only an object; buildIndex then yields an empty index, and a
    // later add turns the value into an object.
    if (path == "/control/catalogue" && post) {
        auto document = nlohmann::json::parse(req.body, nullptr, false);
        if (document.is_discarded())
            return answer(400, {{"error", "The body is not JSON."}});
        std::lock_guard lock(mutex);
        // `this->` is needed because the local `document` hides the member.
        this->document = std::move(document);
        documentParsed = true;
        documentChanged();
        return answer(200, {{"ok", true}});
    }
    if (path == "/control/catalogue" && !post)
        return write(Reply::shared(catalogueText(), kJson), res, false);
    if (path == "/control/catalogue/add" && post) {
        // count must be an integer from 1 to 1000000, so a missing or empty parameter gets 400.
        const auto count = parseInt(req.get_param_value("count"));
        if (!count || *count < 1 || *count > 1000000)
            return answer(400, {{"error", "count must be 1 to 1000000."}});
        std::lock_guard lock(mutex);
        // The lock taken here is the one addFresh expects its caller to hold.
        return answer(200, {{"ok", true}, {"titles", addFresh(*count)}});
    }
    if (path == "/control/version" && post) {
        std::lock_guard lock(mutex);
        // The raw body is stored unparsed and later answered as a JSON string.
        versionAnswer = req.body;
        return answer(200, {{"ok", true}});
    }
    if (path == "/control/fault" && post) {
        const std::string target = req.get_param_value("path");
        const auto fault = Fault::parse(req.get_param_value("kind"));
        // The path must start with '/', and kind takes the same words as a /fault/ prefix; "none"
        // removes the fault registered at that exact path.
        if (target.empty() || target.front() != '/' || !fault)
            return answer(400, {{"error", "Give path=/... and kind=slow|slow-MS|cut|500|"
                                          "malformed|none."}});
        std::lock_guard lock(mutex);
        if (fault->kind == Fault::Kind::None)
            faults.erase(target);
        else
            faults[target] = *fault;
        return answer(200, {{"ok", true}});
    }
    if (path == "/control/faults/clear" && post) {
        std::lock_guard lock(mutex);
        faults.clear();
        return answer(200, {{"ok", true}});
    }
    if (path == "/control/requests" && !post) {
        const std::string target = req.get_param_value("path");
        std::lock_guard lock(mutex);
        const auto it = requestCounts.find(target);
        // Counts match the exact path with any fault prefix removed; a path never requested gives
        // 0.
        return answer(200,
                      {{"path", target}, {"count", it == requestCounts.end() ? 0 : it->second}});
    }
    answer(404, {{"error", "No such control."}});
}

DevServer::DevServer(Options options) : d(std::make_unique<State>(std::move(options))) {}

DevServer::~DevServer()
{
    // Stopping here joins the thread before State is destroyed, since the handlers use State.
    stop();
}

int DevServer::start(const std::string &host, int port)
{
    // Only a running server is refused; after stop the thread is joined and the server reset, so
    // start can run again.
    if (d->thread.joinable())
        throw std::logic_error("kivelo-devserver is already running");
    d->stopping = false;
    d->server = std::make_unique<httplib::Server>();
    httplib::Server &server = *d->server;
    // Players and downloads hold connections open while they read; room for
    // many of them besides the short requests.
    server.new_task_queue = [] { return new httplib::ThreadPool(48); };
    // Idle keep-alive connections close after 2 seconds, which frees their workers.
    server.set_keep_alive_timeout(2);
    // Request bodies may be up to 512 MiB.
    server.set_payload_max_length(512u * 1024 * 1024);
    // httplib's default also sets SO_REUSEPORT, with which a second devserver
    // binds the same port and silently shares its requests. SO_REUSEADDR alone
    // still allows a quick restart while old connections wait out TIME_WAIT.
    server.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    const auto handler = [this](const httplib::Request &req, httplib::Response &res) {
        d->handle(req, res);
    };
    // Every method on every path reaches the same handler, which does its own routing.
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    server.Delete(".*", handler);
    server.Patch(".*", handler);

    int bound = 0;
    // Port 0 lets the system choose any free port, and the port actually bound is what start
    // returns.
    if (port == 0)
        bound = server.bind_to_any_port(host);
    else if (server.bind_to_port(host, port))
        bound = port;
    if (bound <= 0) {
        // Resetting the server on failure leaves the object as before, so start may be tried
        // again.
        d->server.reset();
        throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) +
                                 " (is another program using the port?)");
    }
    d->port = bound;
    // The thread keeps a reference to the server, which stays owned by d->server until stop resets
    // it after the join.
    d->thread = std::thread([&server] { server.listen_after_bind(); });
    // httplib 0.11 has no wait_until_ready().
    for (int i = 0; i < 1000 && !server.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return bound;
}

void DevServer::stop()
{
    // Does nothing when not running; the port keeps its last value.
    if (!d->thread.joinable())
        return;
    // `stopping` is set first so pending pauses and content providers give up before the join.
    d->stopping = true;
    d->server->stop();
    d->thread.join();
    d->server.reset();
}

int DevServer::port() const
{
    return d->port;
}

bool DevServer::addFirstUser(const std::string &username, const std::string &password)
{
    return d->accounts.addFirstUser(username, password);
}

bool DevServer::acceptsSignIn(const std::string &identity, const std::string &password)
{
    // Builds the same body shape the login request sends over HTTP and reads "success", which
    // counts as false when absent.
    return d->accounts.login({{"identity", identity}, {"password", password}})
        .value("success", false);
}

void DevServer::setVersionAnswer(const std::string &version)
{
    std::lock_guard lock(d->mutex);
    d->versionAnswer = version;
}

// Does what POST /control/catalogue does, with the value given directly.
void DevServer::setCatalogueDocument(nlohmann::json document)
{
    std::lock_guard lock(d->mutex);
    d->document = std::move(document);
    d->documentParsed = true;
    d->documentChanged();
}

nlohmann::json DevServer::catalogueDocument() const
{
    std::lock_guard lock(d->mutex);
    // Returns a copy, parsing the generated text first if need be, which can throw.
    return d->parsedDocument();
}

void DevServer::addTitles(int count)
{
    std::lock_guard lock(d->mutex);
    // Unlike the control request, count is not range-checked: zero or less appends nothing but
    // still drops the cached text and index.
    d->addFresh(count);
}

void DevServer::setFault(const std::string &pathPrefix, Fault fault)
{
    std::lock_guard lock(d->mutex);
    // Same rules as /control/fault, except that the prefix need not start with '/'.
    if (fault.kind == Fault::Kind::None)
        d->faults.erase(pathPrefix);
    else
        d->faults[pathPrefix] = fault;
}

void DevServer::clearFaults()
{
    std::lock_guard lock(d->mutex);
    d->faults.clear();
}

int DevServer::requestCount(const std::string &path) const
{
    std::lock_guard lock(d->mutex);
    const auto it = d->requestCounts.find(path);
    return it == d->requestCounts.end() ? 0 : it->second;
}

std::string DevServer::generateCatalogue(int titles, std::int64_t nowMs)
{
    // A nowMs of 0 stands for the current time.
    return generatedCatalogueText(titles, nowMs == 0 ? nowMillis() : nowMs);
}

} // namespace kivelo::devserver
