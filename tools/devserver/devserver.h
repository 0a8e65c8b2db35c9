#pragma once

#include "build_config.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace kivelo::devserver {

/// A deliberate misbehaviour of the server for one group of paths, so tests
/// can watch the program cope with slow, broken and failing services.
struct Fault
{
    enum class Kind {
        None,
        Slow,        ///< answer normally after `delayMs`
        Cut,         ///< declare the full length, send about half the body, close
        ServerError, ///< status 500 with a short text body
        Malformed,   ///< status 200, application/json, a body that is not JSON
    };

    Kind kind = Kind::None;
    int delayMs = 1500;

    static Fault slow(int delayMs = 1500) { return {Kind::Slow, delayMs}; }
    static Fault cut() { return {Kind::Cut, 0}; }
    static Fault serverError() { return {Kind::ServerError, 0}; }
    static Fault malformed() { return {Kind::Malformed, 0}; }

    /// "slow", "slow-<ms>", "cut", "500", "malformed" (and "none"); nothing
    /// for any other word.
    static std::optional<Fault> parse(const std::string &word);
};

/// kivelo-devserver: the catalogue host, stream host, TMDB API, image host and
/// web site, episode database, account server, trailer and support pages on
/// one local HTTP server. Every control is safe to call from any thread while
/// the server runs.
class DevServer
{
public:
    struct Options
    {
        /// users.json and the artwork cache live here; empty: users in memory, no cache.
        std::string dataDir;
        /// Video files of the stream host; "sample.mp4" stands in for every
        /// missing "videos/..." link.
        std::string mediaDir;
        /// 0: the hand-made sample catalogue; N: a generated catalogue of N titles.
        int titles = 0;
        std::string versionAnswer;                       ///< the account server's "version"
        std::string tmdbKey = KIVELO_DEVSERVER_TMDB_KEY; ///< the only key accepted
    };

    explicit DevServer(Options options);
    ~DevServer();
    DevServer(const DevServer &) = delete;
    DevServer &operator=(const DevServer &) = delete;

    /// Binds (port 0 picks a free port), serves on a thread of its own and
    /// returns the port. Throws std::runtime_error when the address cannot be bound.
    int start(const std::string &host = "127.0.0.1", int port = 0);
    /// Stops serving; waits for the requests in progress. Harmless when repeated.
    void stop();
    int port() const;

    /// Adds an account when the server has no users yet (see
    /// AccountStore::addFirstUser); returns whether it did.
    bool addFirstUser(const std::string &username, const std::string &password);
    /// Whether signing in with these would succeed.
    bool acceptsSignIn(const std::string &identity, const std::string &password);

    void setVersionAnswer(const std::string &version);
    /// Replaces the whole catalogue document (any JSON value, shaped or not).
    void setCatalogueDocument(nlohmann::json document);
    nlohmann::json catalogueDocument() const;
    /// Appends `count` generated titles with fresh unique keys stamped now.
    void addTitles(int count);

    /// Every request whose path starts with `pathPrefix` gets `fault` (the
    /// longest matching prefix wins); a fault of kind None removes it.
    void setFault(const std::string &pathPrefix, Fault fault);
    void clearFaults();

    /// Requests served for `path` (no query), counted after a "/fault/<kind>"
    /// prefix is taken off; control requests are not counted.
    int requestCount(const std::string &path) const;

    /// The JSON text of a generated catalogue document {"data": [...]} of
    /// `titles` titles. Deterministic for a given `nowMs`; 0 takes the clock.
    static std::string generateCatalogue(int titles, std::int64_t nowMs = 0);

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace kivelo::devserver
