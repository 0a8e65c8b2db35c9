#pragma once

#include "build_config.h"

#include <QString>

namespace kivelo {

/// Addresses of every remote service. Paths are joined to them by plain
/// concatenation, nothing added, removed or escaped at the joins.
///
/// The program itself only ever uses `Endpoints::build()`, the values fixed at
/// build time. Tests hand their own object to the services to point them at a
/// local server.
struct Endpoints
{
    QString catalogueUrl;       // full address of the catalogue document
    QString streamBaseUrl;      // ends with "/"
    QString tmdbApiBase;        // no trailing "/"
    QString tmdbApiKey;
    QString tmdbImageBase;      // no trailing "/"
    QString tmdbPersonPageBase; // no trailing "/"
    QString episodeDbBase;      // no trailing "/"
    QString accountApiBase;     // no trailing "/"
    QString supportEmail;
    QString supportSiteUrl;     // ends with "/"
    QString trailerWatchBase;   // no trailing "/"

    /// The values compiled into this build.
    static const Endpoints &build();

    /// Every service on one kivelo-devserver, e.g. origin "http://127.0.0.1:47815".
    /// Uses the same path prefixes as the default build.
    static Endpoints forDevserver(const QString &origin);
};

/// The key kivelo-devserver accepts for its stand-in TMDB API.
inline constexpr const char *kDevserverTmdbKey = KIVELO_DEVSERVER_TMDB_KEY;

} // namespace kivelo
