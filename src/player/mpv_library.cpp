#include "player/mpv_library.h"

#include "player/player_log.h"

#include <QLibrary>

#include <atomic>
#include <mutex>

namespace kivelo {

namespace {

std::atomic<bool> g_loaded{false};

QString describe(const MpvLibraryName &candidate)
{
    return candidate.version < 0
               ? candidate.name
               : QStringLiteral("%1 (version %2)").arg(candidate.name).arg(candidate.version);
}

// Resolves the whole table from a loaded library; the first missing function's name
// otherwise.
std::unique_ptr<MpvApi> resolveAll(QLibrary &library, QString *missing)
{
    auto api = std::make_unique<MpvApi>();
#define KIVELO_MPV_RESOLVE(name)                                                                   \
    api->name = reinterpret_cast<decltype(api->name)>(library.resolve("mpv_" #name));              \
    if (!api->name) {                                                                              \
        *missing = QStringLiteral("mpv_" #name);                                                   \
        return nullptr;                                                                            \
    }
    KIVELO_MPV_FUNCTIONS(KIVELO_MPV_RESOLVE)
#undef KIVELO_MPV_RESOLVE
    return api;
}

} // namespace

std::vector<MpvLibraryName> mpvLibraryCandidates()
{
    return {
        {QStringLiteral("mpv"), 2},
        {QStringLiteral("mpv"), -1},
        {QStringLiteral("libmpv-2"), -1},
        {QStringLiteral("mpv-2"), -1},
    };
}

std::unique_ptr<MpvApi> loadMpvApi(const std::vector<MpvLibraryName> &candidates, QString *error)
{
    QStringList reasons;
    for (const MpvLibraryName &candidate : candidates) {
        QLibrary library(candidate.name, candidate.version);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        QString missing;
        std::unique_ptr<MpvApi> api = resolveAll(library, &missing);
        if (!api) {
            reasons << QStringLiteral("%1 has no %2").arg(library.fileName(), missing);
            library.unload();
            continue;
        }
        // Headers and library must agree on the meaning of every structure and enum that
        // crosses the boundary, which only the major version promises.
        const unsigned long found = api->client_api_version();
        if (found >> 16 != MPV_CLIENT_API_VERSION >> 16) {
            reasons << QStringLiteral("%1 has API version %2.%3, not %4.x")
                           .arg(library.fileName())
                           .arg(found >> 16)
                           .arg(found & 0xffff)
                           .arg(MPV_CLIENT_API_VERSION >> 16);
            library.unload();
            continue;
        }
        // A QLibrary going out of scope leaves its library loaded, so the table stays valid.
        qCDebug(lcPlayer) << "libmpv loaded from" << library.fileName() << "for"
                          << describe(candidate);
        return api;
    }
    if (error)
        *error = reasons.join(QStringLiteral("; "));
    return nullptr;
}

namespace {

// What mpvApi() answers. Loaded once; a test may ask for another load, and every table
// loaded stays alive, so a pointer handed out once never dangles.
struct ApiState
{
    std::mutex mutex;
    bool tried = false;
    const MpvApi *current = nullptr;
    std::vector<std::unique_ptr<MpvApi>> loaded;
    std::vector<MpvLibraryName> testCandidates;
};

ApiState &apiState()
{
    static ApiState state;
    return state;
}

std::atomic<const MpvApi *> g_api{nullptr};

} // namespace

const MpvApi *mpvApi()
{
    // Called for every libmpv call, from the render thread too: once loaded, no lock.
    if (const MpvApi *api = g_api.load(std::memory_order_acquire))
        return api;
    ApiState &state = apiState();
    // Several threads asking at once load the library and write the warning once.
    std::lock_guard lock(state.mutex);
    if (state.tried)
        return state.current;
    state.tried = true;
    QString error;
    std::unique_ptr<MpvApi> loaded = loadMpvApi(
        state.testCandidates.empty() ? mpvLibraryCandidates() : state.testCandidates, &error);
    if (!loaded) {
        qCWarning(lcPlayer) << "libmpv could not be loaded, videos cannot play:" << error;
        state.current = nullptr;
        return nullptr;
    }
    g_loaded.store(true);
    state.current = loaded.get();
    state.loaded.push_back(std::move(loaded));
    g_api.store(state.current, std::memory_order_release);
    return state.current;
}

void setMpvLibraryCandidatesForTests(std::vector<MpvLibraryName> candidates)
{
    ApiState &state = apiState();
    std::lock_guard lock(state.mutex);
    state.testCandidates = std::move(candidates);
    state.tried = false;
    state.current = nullptr;
    g_api.store(nullptr, std::memory_order_release);
}

bool mpvLibraryLoaded()
{
    return g_loaded.load();
}

} // namespace kivelo
