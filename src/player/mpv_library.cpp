#include "player/mpv_library.h"

#include "player/player_log.h"

#include <QLibrary>

#include <atomic>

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

const MpvApi *mpvApi()
{
    // A function-local static is initialised once even when several threads ask at once,
    // so the library is loaded and the warning written once.
    static const std::unique_ptr<MpvApi> api = [] {
        QString error;
        std::unique_ptr<MpvApi> loaded = loadMpvApi(mpvLibraryCandidates(), &error);
        if (loaded)
            g_loaded.store(true);
        else
            qCWarning(lcPlayer) << "libmpv could not be loaded, videos cannot play:" << error;
        return loaded;
    }();
    return api.get();
}

bool mpvLibraryLoaded()
{
    return g_loaded.load();
}

} // namespace kivelo
