# Addresses of every remote service, fixed at build time.
#
# The defaults point everything at kivelo-devserver on loopback so a fresh
# checkout runs fully offline. A release build overrides each of them, e.g.
#   cmake -B build-release \
#     -DKIVELO_CATALOGUE_URL=https://catalogue.example.com/data.json \
#     -DKIVELO_STREAM_BASE_URL=https://stream.example.com/ \
#     -DKIVELO_TMDB_API_KEY=<your 32-digit key> ...

set(KIVELO_DEVSERVER_PORT "47815" CACHE STRING "Port kivelo-devserver listens on by default")
# The key kivelo-devserver's stand-in TMDB API accepts. Defined here only: it
# reaches the devserver, the program's default endpoints and the tests through
# the generated build_config.h (KIVELO_DEVSERVER_TMDB_KEY).
set(KIVELO_DEVSERVER_TMDB_KEY "0123456789abcdef0123456789abcdef")
set(_dev "http://127.0.0.1:${KIVELO_DEVSERVER_PORT}")

set(KIVELO_CATALOGUE_URL        "${_dev}/catalogue/data.json" CACHE STRING "Catalogue document address")
set(KIVELO_STREAM_BASE_URL      "${_dev}/stream/"             CACHE STRING "Stream and file host base address (ends with /)")
set(KIVELO_TMDB_API_BASE        "${_dev}/tmdb/3"              CACHE STRING "TMDB API v3 base address (no trailing /)")
set(KIVELO_TMDB_API_KEY         "${KIVELO_DEVSERVER_TMDB_KEY}" CACHE STRING "TMDB API key (the devserver accepts this one)")
set(KIVELO_TMDB_IMAGE_BASE      "${_dev}/tmdb-images"         CACHE STRING "TMDB image host (no trailing /)")
set(KIVELO_TMDB_PERSON_PAGE_BASE "${_dev}/tmdb-web"           CACHE STRING "TMDB web site (no trailing /)")
set(KIVELO_EPISODE_DB_BASE      "${_dev}/episodes"            CACHE STRING "Episode database base address (no trailing /)")
set(KIVELO_ACCOUNT_API_BASE     "${_dev}/account"             CACHE STRING "Account and version server (no trailing /)")
set(KIVELO_SUPPORT_EMAIL        "support@kivelo.localhost"    CACHE STRING "Support mail address")
set(KIVELO_SUPPORT_SITE_URL     "${_dev}/support/"            CACHE STRING "Support web site (ends with /)")
set(KIVELO_TRAILER_WATCH_BASE   "${_dev}/youtube"             CACHE STRING "Trailer watch site (no trailing /)")

# Links from the catalogue are appended to the stream base: only a base whose host is
# closed by a "/" keeps every link on that host (with "https://s.example.com", a link
# "@other.example/x" would send playback and downloads to other.example).
if(NOT KIVELO_STREAM_BASE_URL MATCHES "^[A-Za-z][A-Za-z0-9+.-]*://[^/?#]+/([^?#]*/)?$")
  message(FATAL_ERROR "KIVELO_STREAM_BASE_URL must be an address whose path ends in \"/\" "
    "(e.g. https://stream.example.com/), not \"${KIVELO_STREAM_BASE_URL}\"")
endif()
