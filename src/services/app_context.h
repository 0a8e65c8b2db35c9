#pragma once

#include "services/api_service.h"
#include "services/endpoints.h"
#include "services/movie_repository.h"

namespace kivelo {

/// Where the screens reach the outside world from: the endpoint settings their
/// services and catalogue repositories are made with. The program always runs with the build's
/// values; tests point the screens at a local server by setting other endpoints before the first
/// screen is made. Services made earlier keep the endpoints they were made with.
class AppContext
{
public:
    /// The process-wide context; starts with `Endpoints::build()`.
    static AppContext &current();

    const Endpoints &endpoints() const { return m_endpoints; }
    void setEndpoints(Endpoints endpoints) { m_endpoints = std::move(endpoints); }

    /// A new remote service on the current endpoints.
    ApiService makeApiService() const { return ApiService(m_endpoints); }
    /// A new catalogue repository with a new remote service on the current
    /// endpoints and the process-wide database.
    MovieRepository makeMovieRepository() const { return MovieRepository(makeApiService()); }

private:
    AppContext();
    Endpoints m_endpoints;
};

} // namespace kivelo
