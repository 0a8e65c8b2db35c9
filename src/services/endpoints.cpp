/*
 * Builds the service addresses in two forms: the ones compiled into the program from build macros,
 * and one set for a local development server, where each address is the given origin with a fixed
 * path appended.
 */
#include "services/endpoints.h"

#include "build_config.h"

namespace kivelo {

const Endpoints &Endpoints::build()
{
    // A function-local static is built once, on the first call, and every caller gets the same
    // object; the values are given in field order, so they must follow the order of the struct's
    // members.
    static const Endpoints endpoints{
        QStringLiteral(KIVELO_CATALOGUE_URL),
        QStringLiteral(KIVELO_STREAM_BASE_URL),
        QStringLiteral(KIVELO_TMDB_API_BASE),
        QStringLiteral(KIVELO_TMDB_API_KEY),
        QStringLiteral(KIVELO_TMDB_IMAGE_BASE),
        QStringLiteral(KIVELO_TMDB_PERSON_PAGE_BASE),
        QStringLiteral(KIVELO_EPISODE_DB_BASE),
        QStringLiteral(KIVELO_ACCOUNT_API_BASE),
        QStringLiteral(KIVELO_SUPPORT_EMAIL),
        QStringLiteral(KIVELO_SUPPORT_SITE_URL),
        QStringLiteral(KIVELO_TRAILER_WATCH_BASE),
    };
    return endpoints;
}

Endpoints Endpoints::forDevserver(const QString &origin)
{
    // Joined by plain concatenation: an origin that already ends in "/" gives a doubled slash
    // before each path, such as "//stream/".
    return Endpoints{
        origin + QStringLiteral("/catalogue/data.json"),
        origin + QStringLiteral("/stream/"),
        origin + QStringLiteral("/tmdb/3"),
        QString::fromLatin1(kDevserverTmdbKey),
        origin + QStringLiteral("/tmdb-images"),
        origin + QStringLiteral("/tmdb-web"),
        origin + QStringLiteral("/episodes"),
        origin + QStringLiteral("/account"),
        QStringLiteral("support@kivelo.localhost"),
        origin + QStringLiteral("/support/"),
        origin + QStringLiteral("/youtube"),
    };
}

} // namespace kivelo
