/*
 * Runs the page of one title. setMovie starts every read once and does not await any of them: the
 * favourite flag, a show's seasons, stored progress, the cast and the related titles. Each read is
 * a coroutine that holds a QPointer to the page and drops its answer when the page was destroyed
 * while it waited. Play and favourite set busy flags, so repeated clicks do nothing until the
 * awaited work ends. The season loader's signals are passed on as the page's own, and playLabel
 * combines the loader's selection with the stored resume progress.
 */
#include "screens/detail/detail_screen.h"

#include "app/navigator.h"
#include "models/favorite_entry.h"
#include "models/history_entry.h"
#include "services/admob_interstitial_service.h"
#include "services/app_context.h"
#include "services/background_work.h"
#include "services/history_db.h"
#include "services/movie_repository.h"
#include "services/recently_added.h"

#include <QDateTime>
#include <QPointer>
#include <numeric>
#include <qcoro/qcorofuture.h>

namespace kivelo {

// The loader and both list models are parented to the page, so they are destroyed with it.
DetailScreen::DetailScreen(QObject *parent)
    : QObject(parent), m_api(AppContext::current().makeApiService()),
      m_seasons(new SeasonEpisodeLoader(this)), m_cast(new CastListModel(this)),
      m_related(new PickedTitlesModel(PickedTitlesModel::FactsStyle::InfoAsIs,
                                      PickedTitlesModel::DetailsStyle::FactsRatingKind, this))
{
    // selectionChanged is forwarded as playLabelChanged because the label depends on the selected
    // season and on whether its episode list is empty.
    connect(m_seasons, &SeasonEpisodeLoader::seasonsChanged, this, &DetailScreen::seasonsChanged);
    connect(m_seasons, &SeasonEpisodeLoader::selectionChanged, this,
            &DetailScreen::playLabelChanged);
    connect(m_seasons, &SeasonEpisodeLoader::episodesLoadingChanged, this,
            &DetailScreen::episodesLoadingChanged);
}

DetailScreen::~DetailScreen() = default;

// Call this before setMovie. setMovie copies m_api into the repository and into the poster
// builder, so a later call does not reach them.
void DetailScreen::setApiService(ApiService api)
{
    m_api = std::move(api);
}

HistoryDb &DetailScreen::db() const
{
    // Falls back to the process-wide database when no test database was given.
    return m_db ? *m_db : HistoryDb::instance();
}

void DetailScreen::setMovie(const Movie &movie)
{
    // The title is fixed for the life of the page: its reads start once.
    if (m_started)
        return;
    m_started = true;
    m_movie = movie;
    // m_db is passed as it stands, which is null when no test database was set.
    m_repository = std::make_shared<MovieRepository>(m_api, m_db);
    // The lambda captures a copy of the service, so related posters keep the addresses in use when
    // the title was set.
    m_related->setUrlBuilder([api = m_api](const QString &path) { return api.posterUrl(path); });
    emit movieChanged();
    emit playLabelChanged();
    _loadFavorite();
    // Only shows load seasons. _loadTvResume also returns at once for a film.
    if (m_movie.isTv)
        m_seasons->load(m_api, m_movie);
    _loadTvResume();
    // Loaded once and kept, so a new layout (a resize, a favourite toggle)
    // shows them at once instead of asking again.
    if (hasCast())
        _loadCast();
    _loadRelated();
}

void DetailScreen::metricsChanged(int width, int height, qreal devicePixelRatio,
                                  const QString &screen)
{
    const WindowMetrics now{width, height, devicePixelRatio, screen};
    // Read before m_metrics is assigned, so it is true only for the first report.
    const bool first = !m_metrics;
    if (!first && *m_metrics == now)
        return;
    m_metrics = now;
    // Example: a 400x800 report is only recorded, and a repeat of it returns above. A later
    // 800x400 report raises the generation from 0 to 1, and layoutKey becomes "detail_layout_1".
    if (first)
        return;
    ++m_layoutGeneration;
    emit layoutGenerationChanged();
}

QString DetailScreen::layoutKey() const
{
    return QStringLiteral("detail_layout_") + QString::number(m_layoutGeneration);
}

QString DetailScreen::facts() const
{
    return m_movie.year + QStringLiteral(" | ") + m_movie.duration;
}

bool DetailScreen::recentlyAdded() const
{
    return RecentlyAddedBadge::isRecentlyAdded(m_movie.createdAt, m_movie.keyId,
                                               QDateTime::currentMSecsSinceEpoch());
}

QVariantList DetailScreen::metadata() const
{
    auto item = [](const QString &label, const QString &given) {
        // An empty value is shown as "-", so a title without a name reads "Original Title: -" to a
        // screen reader.
        const QString value = given.isEmpty() ? QStringLiteral("-") : given;
        //: A detail read out by a screen reader: its label, then its value.
        const QString spoken = tr("%1: %2").arg(label, value);
        return QVariantMap{{QStringLiteral("label"), label},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("accessibleName"), spoken}};
    };
    QString genres = m_movie.info;
    // "Action/Drama" is shown as "Action / Drama".
    genres.replace(QLatin1Char('/'), QStringLiteral(" / "));
    return {item(tr("Genres"), genres), item(tr("Original Title"), m_movie.name),
            item(tr("Original Language"), m_movie.movieType),
            item(tr("Release Date"), m_movie.year)};
}

QString DetailScreen::playLabel() const
{
    // The episodes of the selected season count as empty while they are still loading.
    return detail_rules::_playLabel(m_movie, m_resume, m_seasons->selectedSeason(),
                                    m_seasons->episodes()->rowCount() == 0);
}

void DetailScreen::selectSeason(int index)
{
    m_seasons->selectSeason(index);
}

// --- Favourite and stored progress -----------------------------------------

QCoro::Task<> DetailScreen::_loadFavorite()
{
    QPointer<DetailScreen> self(this);
    bool favorite = false;
    try {
        // If the read fails, nothing changes and the heart stays off.
        favorite = co_await db().isFavorite(m_movie.keyId);
    } catch (...) {
        co_return;
    }
    // While a toggle is being written, its result wins: a read that lands in that window would put
    // back the state from before the click.
    if (!self || m_favoriteBusy)
        co_return;
    if (favorite != m_isFavorite) {
        m_isFavorite = favorite;
        emit isFavoriteChanged();
    }
}

void DetailScreen::toggleFavorite()
{
    // A click while the last one is still being written is ignored, so the
    // heart always matches the table.
    if (!m_started || m_favoriteBusy)
        return;
    _toggleFavorite();
}

QCoro::Task<> DetailScreen::_toggleFavorite()
{
    QPointer<DetailScreen> self(this);
    // Cleared below only after the write ends, so toggleFavorite ignores clicks until then.
    m_favoriteBusy = true;
    bool stored = false;
    try {
        if (m_isFavorite) {
            co_await db().removeFavorite(m_movie.keyId);
        } else {
            co_await db().upsertFavorite(
                FavoriteEntry::fromMovie(m_movie, QDateTime::currentMSecsSinceEpoch()));
        }
        stored = true;
    } catch (...) {
        // Nothing is reported; the heart keeps showing what the table holds.
    }
    if (!self)
        co_return;
    m_favoriteBusy = false;
    if (stored) {
        // The flag flips only after the write succeeded, so a failed write leaves the heart as it
        // was.
        m_isFavorite = !m_isFavorite;
        emit isFavoriteChanged();
    }
}

QCoro::Task<> DetailScreen::_loadTvResume()
{
    if (!m_movie.isTv)
        co_return;
    QPointer<DetailScreen> self(this);
    std::optional<TvProgressEntry> progress;
    try {
        progress = co_await db().fetchTvProgress(m_movie.keyId);
    } catch (...) {
        progress.reset();
    }
    if (!self)
        co_return;
    // A stored row with position 0 gives no resume, and the label falls back to Play or S..:Ep01.
    if (progress && progress->positionMs > 0)
        m_resume = Resume{int(progress->seasonNumber), int(progress->episodeNumber)};
    else
        m_resume.reset();
    // Emitted even when the resume is unchanged; the label is simply read again.
    emit playLabelChanged();
}

// --- Play -------------------------------------------------------------------

void DetailScreen::setPlayBusy(bool busy)
{
    // Emits only on a real change.
    if (m_playBusy == busy)
        return;
    m_playBusy = busy;
    emit playBusyChanged();
}

void DetailScreen::play()
{
    if (!m_started || m_playBusy)
        return;
    _handlePlay();
}

QCoro::Task<> DetailScreen::_handlePlay()
{
    QPointer<DetailScreen> self(this);
    setPlayBusy(true);
    try {
        if (!m_movie.isTv) {
            // The database outlives the page: the history row is written even
            // when the page closes meanwhile.
            HistoryDb &database = db();
            const Movie movie = m_movie;
            // Any stored resume position is carried into the new history row, with 0 for a title
            // never played.
            const std::optional<HistoryEntry> stored = co_await database.fetchByKey(movie.keyId);
            co_await database.upsertHistory(HistoryEntry::fromMovie(
                movie, QDateTime::currentMSecsSinceEpoch(), stored ? stored->lastPosition : 0));
            // Checked again after each co_await, because the page can close during the write or
            // during the advert.
            if (self) {
                const bool advertShown =
                    co_await AdmobInterstitialService::instance().showIfAvailable();
                Q_UNUSED(advertShown);
                if (self) {
                    openPlayer({{QStringLiteral("title"), movie.name},
                                {QStringLiteral("streamUrl"), m_api.streamUrl(movie.link)},
                                {QStringLiteral("historyKey"), movie.keyId},
                                {QStringLiteral("artworkUrl"), m_api.posterUrl(movie.poster)}});
                }
            }
        } else if (!m_seasons->seasons().isEmpty()) {
            // This branch runs only with at least one season loaded, which resumeSeason needs for
            // its first-season fallback.
            SeasonEpisodeLoader *const seasons = m_seasons;
            // The resume values present when the request starts.
            const std::optional<Resume> resume = m_resume;
            // With resume progress the season comes from its number, else the user's selection.
            // That selection can be empty, and then nothing plays.
            const std::optional<TvSeason> target =
                resume ? detail_rules::resumeSeason(seasons->seasons(), *resume)
                       : seasons->selectedSeason();
            if (target) {
                // After the wait, the loaded episodes must belong to the target season and must
                // not be empty, or nothing plays.
                co_await seasons->showEpisodesOf(*target);
                // The loader is the page's own: it lives as long as the page.
                if (self && seasons->episodesSeason() == target->seasonNumber &&
                    !seasons->episodes()->episodes().isEmpty()) {
                    // Stored episode numbers count from 1. Resume episode 3 picks the entry whose
                    // episodeNumber is 2, and no resume or no match picks the first.
                    const TvEpisode episode = detail_rules::episodeToPlay(
                        seasons->episodes()->episodes(),
                        resume ? std::optional<int>(resume->episode) : std::nullopt);
                    // Awaited, so playBusy stays set until the advert has ended and the player has
                    // opened.
                    co_await _playEpisode(episode, target->seasonNumber);
                }
            }
        }
    } catch (...) {
        // A database or network error ends the request quietly.
    }
    // Any thrown error still reaches this point, so the busy flag is cleared whenever the page is
    // still alive.
    if (self)
        setPlayBusy(false);
}

void DetailScreen::playEpisode(int row)
{
    const QList<TvEpisode> &episodes = m_seasons->episodes()->episodes();
    // Rows out of range or without a stream link are ignored.
    if (row < 0 || row >= episodes.size() || episodes.at(row).link.isEmpty())
        return;
    const std::optional<TvSeason> &season = m_seasons->selectedSeason();
    // Season 1 is sent when no season is selected.
    _playEpisode(episodes.at(row), season ? season->seasonNumber : 1);
}

QCoro::Task<> DetailScreen::_playEpisode(TvEpisode episode, int seasonNumber)
{
    QPointer<DetailScreen> self(this);
    bool advertShown = false;
    try {
        // Advert errors are ignored, and the player opens either way.
        advertShown = co_await AdmobInterstitialService::instance().showIfAvailable();
    } catch (...) {
    }
    Q_UNUSED(advertShown);
    if (!self)
        co_return;
    // The history key joins the episode id and its episodeNumber, for example "tv-42-0", while the
    // player is given episodeNumber + 1, here 1.
    openPlayer({{QStringLiteral("title"), episode.name},
                {QStringLiteral("streamUrl"), m_api.streamUrl(episode.link)},
                {QStringLiteral("historyKey"), QStringLiteral("tv-") + QString::number(episode.id) +
                                                   QLatin1Char('-') +
                                                   QString::number(episode.episodeNumber)},
                {QStringLiteral("showKey"), m_movie.keyId},
                {QStringLiteral("seasonNumber"), seasonNumber},
                {QStringLiteral("episodeNumber"), episode.episodeNumber + 1},
                // The episode's own picture where it has one, else the show's poster.
                {QStringLiteral("artworkUrl"), episode.stillPath.isEmpty()
                                                   ? m_api.posterUrl(m_movie.poster)
                                                   : m_api.bannerUrl(episode.stillPath)}});
}

void DetailScreen::openPlayer(const QVariantMap &inputs)
{
    // The signal comes first, then the navigator push with the same inputs.
    emit playerOpened(inputs);
    Navigator::instance()->push(QStringLiteral("PlayerScreen"), inputs);
}

// --- Cast and related titles ---------------------------------------------------

QCoro::Task<> DetailScreen::_loadCast()
{
    QPointer<DetailScreen> self(this);
    // Copied before the await, so the fetch and the model use the same service.
    const ApiService api = m_api;
    m_castLoading = true;
    emit castLoadingChanged();
    QList<CastMember> cast;
    try {
        // A failed fetch leaves the cast empty. The loading flag still ends below.
        cast = co_await api.fetchCast(m_movie.tmdbId, m_movie.isTv);
    } catch (...) {
        cast.clear();
    }
    if (!self)
        co_return;
    // At most 16 credits are kept.
    if (cast.size() > 16)
        cast.resize(16);
    m_cast->setCast(std::move(cast), api);
    m_castLoading = false;
    emit castLoadingChanged();
}

QCoro::Task<> DetailScreen::_loadRelated()
{
    QPointer<DetailScreen> self(this);
    const ApiService api = m_api;
    const Movie movie = m_movie;
    m_relatedLoading = true;
    emit relatedLoadingChanged();
    QList<Movie> picked;
    try {
        // The whole catalogue is fetched and ranked off the main thread. Only the picked titles
        // come back.
        QList<Movie> catalogue = co_await api.fetchMovies();
        // Ranking a large catalogue takes longer than a frame. Only the
        // picked titles are kept: a page opened from a related tile opens
        // more, and each holding the whole catalogue would multiply it.
        QFuture<QList<Movie>> ranked =
            runInBackground([movie, catalogue = std::move(catalogue)]() mutable {
                QList<Movie> titles;
                // _pickRelated gives catalogue positions, at most 12, best first. Each position is
                // turned into a copy of that title.
                for (const int row : detail_rules::_pickRelated(movie, catalogue))
                    titles.append(catalogue.at(row));
                // Cleared inside the worker, so the catalogue is released there rather than kept
                // by the lambda.
                catalogue.clear();
                return titles;
            });
        picked = co_await ranked;
    } catch (...) {
        picked.clear();
    }
    if (!self)
        co_return;
    // The picked list is already in ranked order, so the rows are simply 0..n-1. For 3 titles they
    // are {0, 1, 2}.
    QList<int> rows(picked.size());
    std::iota(rows.begin(), rows.end(), 0);
    m_related->setRows(std::move(picked), std::move(rows));
    m_relatedLoading = false;
    emit relatedLoadingChanged();
}

} // namespace kivelo
