/*
 * Loads the whole catalogue into a MovieListModel and reports loading state and error text to the
 * view. It uses the shared repository when one is set; otherwise it makes a repository of its own
 * once, on first need, and keeps it. reload starts a load only when none is in flight. Each load
 * clears the error first and sets it again for an empty answer or a caught exception.
 */
#include "screens/catalogue_screen.h"

#include "platform/startup_trace.h"
#include "services/app_context.h"

#include <QPointer>

namespace kivelo {

CatalogueScreen::CatalogueScreen(QObject *parent)
    : QObject(parent), m_api(AppContext::current().makeApiService()),
      m_movies(new MovieListModel(this))
{
    // The lambdas read m_api at call time, so once load replaces it, poster and banner addresses
    // follow the new service.
    m_movies->setUrlBuilders([this](const QString &p) { return m_api.posterUrl(p); },
                             [this](const QString &p) { return m_api.bannerUrl(p); });
}

void CatalogueScreen::setRepository(SharedMovieRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    emit repositoryChanged();
}

std::shared_ptr<MovieRepository> CatalogueScreen::repositoryInUse()
{
    // A shared repository that has no repository yet falls back to this screen's own.
    if (m_repository && m_repository->repository())
        return m_repository->repository();
    if (!m_ownRepository)
        m_ownRepository =
            std::make_shared<MovieRepository>(AppContext::current().makeMovieRepository());
    return m_ownRepository;
}

void CatalogueScreen::reload()
{
    if (m_loading)
        return;
    load();
}

QCoro::Task<> CatalogueScreen::load()
{
    QPointer<CatalogueScreen> self(this);
    setLoading(true);
    setErrorText({});
    try {
        const std::shared_ptr<MovieRepository> repository = repositoryInUse();
        // The service is switched before the request, so addresses match the repository that
        // answers.
        m_api = repository->apiService();
        QList<Movie> movies = co_await repository->getMovies();
        if (!self)
            co_return;
        m_movies->setMovies(std::move(movies));
        traceStartup("catalogue-shown");
        emit loaded();
        // An empty catalogue still counts as loaded and then shows a message instead of rows.
        if (m_movies->rowCount() == 0)
            setErrorText(tr("No content available right now."));
    } catch (const std::exception &) {
        if (!self)
            co_return;
        setErrorText(tr("Unable to load movies right now."));
    }
    // Reached both after success and after a caught exception, so loading ends in either case.
    setLoading(false);
}

void CatalogueScreen::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged();
}

void CatalogueScreen::setErrorText(const QString &text)
{
    if (m_errorText == text)
        return;
    m_errorText = text;
    emit errorTextChanged();
}

} // namespace kivelo
