/*
 * Carries out the detail page's outward actions: queuing a movie or episode download, opening a
 * cast member's page in the browser, pushing the related title, trailer, genre, search and player
 * pages through the navigator, and storing an issue report. Each asynchronous action has a public
 * entry that checks the page has started or the row is in range, and a coroutine that does the
 * awaiting. Each coroutine holds a QPointer to the page and checks it after its awaits, so a page
 * closed meanwhile shows no notice and pushes no page.
 */
#include "screens/detail/detail_screen.h"

#include "platform/platform.h"
#include "app/movie_list_handle.h"
#include "app/navigator.h"
#include "app/notices.h"
#include "services/app_context.h"
#include "services/background_work.h"
#include "services/download_service.h"
#include "services/history_db.h"
#include "services/movie_repository.h"

#include <QPointer>
#include <qcoro/qcorofuture.h>

// The page's actions that leave it or hand work to another part of the
// program: downloads, the pages it opens, the browser, the issue report.

namespace kivelo {

// --- Downloads ----------------------------------------------------------------

void DetailScreen::downloadMovie()
{
    // A TV title is downloaded episode by episode through downloadEpisode, so this does nothing
    // for it, nor before the page has started.
    if (!m_started || m_movie.isTv)
        return;
    // The task is not awaited: this call returns while the enqueue runs on.
    _handleMovieDownload();
}

QCoro::Task<> DetailScreen::_handleMovieDownload()
{
    QPointer<DetailScreen> self(this);
    const QString name = m_movie.name;
    // Left empty when the service throws, since the catch resets it; downloadNotice gets the empty
    // value as is.
    std::optional<QString> taskId;
    try {
        taskId = co_await DownloadService::instance().enqueueMovieUrl(
            name, m_api.streamUrl(m_movie.link), m_api.posterUrl(m_movie.poster));
    } catch (...) {
        taskId.reset();
    }
    // A page closed during the enqueue shows no notice, though the download may already be queued.
    if (self)
        Notices::instance()->show(detail_rules::downloadNotice(taskId, name));
}

void DetailScreen::downloadEpisode(int row)
{
    // Rows index the episode list the season loader currently shows; an out-of-range row does
    // nothing.
    const QList<TvEpisode> &episodes = m_seasons->episodes()->episodes();
    if (row < 0 || row >= episodes.size())
        return;
    // The episode is passed by value, so the coroutine keeps its own copy even if another season's
    // list replaces this one.
    _handleEpisodeDownload(episodes.at(row));
}

QCoro::Task<> DetailScreen::_handleEpisodeDownload(TvEpisode episode)
{
    QPointer<DetailScreen> self(this);
    std::optional<QString> taskId;
    try {
        taskId = co_await DownloadService::instance().enqueueEpisode(
            episode.name, m_api.streamUrl(episode.link), m_api.bannerUrl(episode.stillPath));
    } catch (...) {
        taskId.reset();
    }
    if (self)
        Notices::instance()->show(detail_rules::downloadNotice(taskId, episode.name));
}

// --- Pages and addresses it opens ----------------------------------------------

void DetailScreen::openPerson(int row)
{
    const QList<CastMember> &cast = m_cast->cast();
    if (row < 0 || row >= cast.size())
        return;
    const QString url = detail_rules::personPageUrl(
        AppContext::current().endpoints().tmdbPersonPageBase, cast.at(row).id, cast.at(row).name);
    // An empty address from personPageUrl opens nothing.
    if (!url.isEmpty())
        ExternalOpener::current().open(QUrl(url));
}

void DetailScreen::openRelated(int row)
{
    if (row < 0 || row >= m_related->rowCount())
        return;
    // Stacks another detail page, with the related title as its movie, on top of this one.
    Navigator::instance()->push(
        QStringLiteral("DetailScreen"),
        {{QStringLiteral("movie"), QVariant::fromValue(m_related->movieAt(row))}});
}

void DetailScreen::openTrailer()
{
    if (m_movie.trailer.isEmpty())
        return;
    Navigator::instance()->push(
        QStringLiteral("TrailerPlayerScreen"),
        {{QStringLiteral("trailerId"), m_movie.trailer}, {QStringLiteral("title"), m_movie.name}});
}

bool DetailScreen::openMoreInfo()
{
    // StrictMode makes a malformed address invalid instead of repairing it; the trim drops spaces
    // around the stored link.
    const QUrl address(m_movie.imdbUrl.trimmed(), QUrl::StrictMode);
    // The opener's own check keeps local files and other programs out; a
    // mail address, which it lets through for the contact link, is no IMDb
    // page either.
    if (address.scheme() == QLatin1String("mailto") || !ExternalOpener::isAllowedScheme(address))
        return false;
    ExternalOpener::current().open(address);
    return true;
}

void DetailScreen::openGenre(const QString &genre)
{
    // The trimmed genre is used both for matching and as the category page's title.
    if (!m_started || genre.trimmed().isEmpty())
        return;
    _openGenre(genre.trimmed());
}

QCoro::Task<> DetailScreen::_openGenre(QString genre)
{
    QPointer<DetailScreen> self(this);
    // The shared pointer is copied so the repository outlives this page if it closes while the
    // catalogue loads.
    const std::shared_ptr<MovieRepository> repository = m_repository;
    QList<Movie> titles;
    try {
        const QList<Movie> catalogue = co_await repository->getMovies();
        // The lambda captures the catalogue and genre by value, so the filter reads nothing of the
        // page.
        QFuture<QList<Movie>> picked = runInBackground(
            [catalogue, genre] { return detail_rules::titlesOfGenre(catalogue, genre); });
        titles = co_await picked;
    } catch (...) {
        // A failed load or filter opens no page and shows nothing.
        co_return;
    }
    if (!self)
        co_return;
    Navigator::instance()->push(
        QStringLiteral("CategoryScreen"),
        {{QStringLiteral("title"), genre},
         {QStringLiteral("movies"), QVariant::fromValue(MovieListHandle::make(titles))}});
}

void DetailScreen::openSearch()
{
    if (!m_started)
        return;
    _openSearch();
}

QCoro::Task<> DetailScreen::_openSearch()
{
    QPointer<DetailScreen> self(this);
    const std::shared_ptr<MovieRepository> repository = m_repository;
    QList<Movie> movies;
    try {
        movies = co_await repository->getMovies();
    } catch (...) {
        co_return;
    }
    if (!self)
        co_return;
    Navigator::instance()->push(
        QStringLiteral("SearchScreen"),
        {{QStringLiteral("movies"), QVariant::fromValue(MovieListHandle::make(movies))}});
}

// --- Issue report ---------------------------------------------------------------

void DetailScreen::submitReport(const QString &text)
{
    if (!m_started)
        return;
    _submitReport(text);
}

QCoro::Task<> DetailScreen::_submitReport(QString text)
{
    QPointer<DetailScreen> self(this);
    try {
        co_await db().insertReportIssue(m_movie.keyId, text);
    } catch (...) {
        // Reports fail quietly.
    }
    // reportStored follows whether or not the insert succeeded.
    if (self)
        emit reportStored();
}

} // namespace kivelo
