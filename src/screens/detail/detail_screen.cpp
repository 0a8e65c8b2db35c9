#include "screens/detail/detail_screen.h"

#include "models/favorite_entry.h"
#include "models/history_entry.h"
#include "platform/platform.h"
#include "screens/shell/movie_list_handle.h"
#include "screens/shell/navigator.h"
#include "screens/shell/notices.h"
#include "services/admob_interstitial_service.h"
#include "services/app_context.h"
#include "services/background_work.h"
#include "services/download_service.h"
#include "services/history_db.h"
#include "services/movie_repository.h"
#include "services/recently_added.h"

#include <QDateTime>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>
#include <bit>
#include <cmath>
#include <qcoro/qcorofuture.h>

namespace kivelo {

namespace {

/// One decimal, always: 7 gives "7.0".
QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

/// The notice after a download request.
QString downloadNotice(const std::optional<QString> &taskId, const QString &name)
{
    return taskId ? QStringLiteral("Downloading \"%1\"").arg(name)
                  : QStringLiteral("Unable to start download.");
}

} // namespace

// ---------------------------------------------------------------------------

EpisodeListModel::EpisodeListModel(QObject *parent) : QAbstractListModel(parent) {}

void EpisodeListModel::setEpisodes(QList<TvEpisode> episodes, ApiService api)
{
    const bool countChanges = episodes.size() != m_episodes.size();
    beginResetModel();
    m_episodes = std::move(episodes);
    m_api = std::move(api);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int EpisodeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_episodes.size());
}

QVariant EpisodeListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TvEpisode &e = m_episodes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return e.name;
    case StillUrlRole:
        return e.stillPath.isEmpty() ? QString() : m_api.bannerUrl(e.stillPath);
    case RatingChipRole:
        return e.voteAverage > 0 ? QStringLiteral("\u2605 ") + oneDecimal(e.voteAverage)
                                 : QString();
    case RuntimeChipRole:
        return e.runtime > 0 ? QString::number(e.runtime) + QLatin1Char('m') : QString();
    case OverviewRole:
        return e.overview;
    case PlayableRole:
        return !e.link.isEmpty();
    default:
        return {};
    }
}

QHash<int, QByteArray> EpisodeListModel::roleNames() const
{
    return {{NameRole, "name"},
            {StillUrlRole, "stillUrl"},
            {RatingChipRole, "ratingChip"},
            {RuntimeChipRole, "runtimeChip"},
            {OverviewRole, "overview"},
            {PlayableRole, "playable"}};
}

// ---------------------------------------------------------------------------

CastListModel::CastListModel(QObject *parent) : QAbstractListModel(parent) {}

void CastListModel::setCast(QList<CastMember> cast, ApiService api)
{
    const bool countChanges = cast.size() != m_cast.size();
    beginResetModel();
    m_cast = std::move(cast);
    m_api = std::move(api);
    endResetModel();
    if (countChanges)
        emit countChanged();
}

int CastListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cast.size());
}

QVariant CastListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CastMember &c = m_cast.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return c.name;
    case CharacterRole:
        return c.character;
    case PhotoUrlRole:
        return m_api.profileUrl(c.profilePath);
    default:
        return {};
    }
}

QHash<int, QByteArray> CastListModel::roleNames() const
{
    return {{NameRole, "name"}, {CharacterRole, "character"}, {PhotoUrlRole, "photoUrl"}};
}

// ---------------------------------------------------------------------------

DetailScreen::DetailScreen(QObject *parent)
    : QObject(parent), m_api(AppContext::current().makeApiService()),
      m_episodes(new EpisodeListModel(this)), m_cast(new CastListModel(this)),
      m_related(new PickedTitlesModel(PickedTitlesModel::FactsStyle::InfoAsIs, this))
{
}

DetailScreen::~DetailScreen() = default;

void DetailScreen::setApiService(ApiService api)
{
    m_api = std::move(api);
}

HistoryDb &DetailScreen::db() const
{
    return m_db ? *m_db : HistoryDb::instance();
}

void DetailScreen::setMovie(const Movie &movie)
{
    // The title is fixed for the life of the page: its reads start once.
    if (m_started)
        return;
    m_started = true;
    m_movie = movie;
    m_repository = std::make_shared<MovieRepository>(m_api, m_db);
    m_related->setUrlBuilder([api = m_api](const QString &path) { return api.posterUrl(path); });
    emit movieChanged();
    emit playLabelChanged();
    _loadFavorite();
    _loadTvSeasons();
    _loadTvResume();
    // Loaded once and kept, so a new layout (a resize, a favourite toggle)
    // shows them at once instead of asking again.
    if (hasCast())
        _loadCast();
    _loadRelated();
}

void DetailScreen::metricsChanged()
{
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
    auto item = [](const QString &label, const QString &value) {
        return QVariantMap{
            {QStringLiteral("label"), label},
            {QStringLiteral("value"), value.isEmpty() ? QStringLiteral("-") : value}};
    };
    QString genres = m_movie.info;
    genres.replace(QLatin1Char('/'), QStringLiteral(" / "));
    return {item(tr("Genres"), genres), item(tr("Original Title"), m_movie.name),
            item(tr("Original Language"), m_movie.movieType),
            item(tr("Release Date"), m_movie.year)};
}

QString DetailScreen::playLabel() const
{
    return _playLabel(m_movie, m_resume, m_selectedSeason, m_episodes->rowCount() == 0);
}

QStringList DetailScreen::seasonNames() const
{
    QStringList names;
    for (const TvSeason &s : m_seasons)
        names.append(s.name.isEmpty() ? QStringLiteral("Season ") + QString::number(s.seasonNumber)
                                      : s.name);
    return names;
}

int DetailScreen::selectedSeasonIndex() const
{
    if (m_seasons.isEmpty())
        return -1;
    if (!m_selectedSeason)
        return 0;
    for (int i = 0; i < m_seasons.size(); ++i) {
        if (m_seasons.at(i) == *m_selectedSeason)
            return i;
    }
    return 0;
}

// --- Rules ------------------------------------------------------------------

QString DetailScreen::_two(int n)
{
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QString DetailScreen::_playLabel(const Movie &movie, const std::optional<Resume> &resume,
                                 const std::optional<TvSeason> &selectedSeason, bool episodesEmpty)
{
    if (!movie.isTv)
        return QStringLiteral("Play");
    if (resume)
        return QStringLiteral("Resume S") + _two(resume->season) + QStringLiteral(":Ep") +
               _two(resume->episode);
    if (!selectedSeason || episodesEmpty)
        return QStringLiteral("Play");
    return QStringLiteral("Play S") + _two(selectedSeason->seasonNumber) + QStringLiteral(":Ep01");
}

int DetailScreen::_filledStars(double rating)
{
    if (!std::isfinite(rating))
        return 0;
    // std::round takes halves away from zero.
    return int(std::clamp(std::round(rating), 0.0, 5.0));
}

QString DetailScreen::_ratingChip(double rating)
{
    return QStringLiteral("\u2605 ") + oneDecimal(rating);
}

QStringList DetailScreen::_firebaseKeysForMovie(const Movie &movie)
{
    QStringList keys;
    if (!movie.keyId.isEmpty())
        keys.append(movie.keyId);
    const QString &season = movie.seasonKey;
    if (season.isEmpty() || season == movie.keyId)
        return keys;
    keys.append(season);
    if (!season.startsWith(QStringLiteral("brisvane-")))
        keys.append(QStringLiteral("brisvane-") + season);
    return keys;
}

QString DetailScreen::_slugifyName(const QString &name)
{
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9]+"));
    static const QRegularExpression edges(QStringLiteral("^-+|-+$"));
    QString slug = name.toLower();
    slug.replace(outside, QStringLiteral("-"));
    slug.replace(edges, QString());
    return slug;
}

QString DetailScreen::personPageUrl(const QString &personPageBase, qint64 id, const QString &name)
{
    if (id <= 0)
        return {};
    // The slug holds only a-z, 0-9 and "-", so nothing in a name can change
    // where the address leads.
    return personPageBase + QStringLiteral("/person/") + QString::number(id) + QLatin1Char('-') +
           _slugifyName(name);
}

QStringList DetailScreen::_genres(const Movie &movie)
{
    QStringList genres = movie.genres();
    for (QString &g : genres)
        g = g.toLower();
    return genres;
}

QList<int> DetailScreen::_pickRelated(const Movie &movie, const QList<Movie> &catalogue)
{
    QStringList wanted = _genres(movie);
    wanted.removeDuplicates();
    if (wanted.isEmpty())
        return {};
    // Each candidate's genres are compared in place, without copies: this
    // runs over the whole catalogue for every detail page.
    const qsizetype kinds = std::min<qsizetype>(wanted.size(), 64);
    struct Scored
    {
        int position;
        int score;
    };
    QList<Scored> scored;
    for (qsizetype i = 0; i < catalogue.size(); ++i) {
        const Movie &c = catalogue.at(i);
        if (c.keyId == movie.keyId || c.isTv != movie.isTv)
            continue;
        quint64 matched = 0;
        for (const QStringView piece : QStringView(c.info).split(u'/')) {
            const QStringView genre = piece.trimmed();
            if (genre.isEmpty())
                continue;
            for (qsizetype k = 0; k < kinds; ++k) {
                if (genre.compare(wanted.at(k), Qt::CaseInsensitive) == 0) {
                    matched |= quint64(1) << k;
                    break;
                }
            }
        }
        const int common = std::popcount(matched);
        if (common == 0)
            continue;
        scored.append({int(i), 2 * common + (c.movieType == movie.movieType ? 1 : 0)});
    }
    // Only the first 12 are wanted: a partial sort keeps a large catalogue
    // cheap. Ties on all three keys keep catalogue order.
    const auto before = [&catalogue](const Scored &a, const Scored &b) {
        if (a.score != b.score)
            return a.score > b.score;
        const Movie &ma = catalogue.at(a.position);
        const Movie &mb = catalogue.at(b.position);
        if (ma.rating != mb.rating)
            return ma.rating > mb.rating;
        if (ma.views != mb.views)
            return ma.views > mb.views;
        return a.position < b.position;
    };
    const qsizetype keep = std::min<qsizetype>(12, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + keep, scored.end(), before);
    QList<int> rows;
    rows.reserve(keep);
    for (qsizetype i = 0; i < keep; ++i)
        rows.append(scored.at(i).position);
    return rows;
}

QList<Movie> DetailScreen::titlesOfGenre(const QList<Movie> &catalogue, const QString &genre)
{
    QList<Movie> titles;
    for (const Movie &m : catalogue) {
        if (m.info.contains(genre, Qt::CaseInsensitive))
            titles.append(m);
    }
    return titles;
}

QUrl DetailScreen::trailerUrl(const QString &watchBase, const QString &trailerId)
{
    // Encoded as a query value: an id holding "&", "#" or "/" stays the id
    // and cannot reach another page.
    return QUrl(watchBase + QStringLiteral("/watch?v=") +
                QString::fromLatin1(QUrl::toPercentEncoding(trailerId)));
}

// --- Loads ------------------------------------------------------------------

QCoro::Task<> DetailScreen::_loadFavorite()
{
    QPointer<DetailScreen> self(this);
    bool favorite = false;
    try {
        favorite = co_await db().isFavorite(m_movie.keyId);
    } catch (...) {
        co_return;
    }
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
    m_favoriteBusy = true;
    bool stored = false;
    try {
        if (m_isFavorite) {
            co_await db().removeFavorite(m_movie.keyId);
        } else {
            FavoriteEntry entry;
            entry.movieKey = m_movie.keyId;
            entry.title = m_movie.name;
            entry.poster = m_movie.poster;
            entry.year = m_movie.year;
            entry.duration = m_movie.duration;
            entry.genres = m_movie.info;
            entry.movieType = m_movie.movieType;
            entry.addedAt = QDateTime::currentMSecsSinceEpoch();
            co_await db().upsertFavorite(entry);
        }
        stored = true;
    } catch (...) {
        // Nothing is reported; the heart keeps showing what the table holds.
    }
    if (!self)
        co_return;
    m_favoriteBusy = false;
    if (stored) {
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
    if (progress && progress->positionMs > 0)
        m_resume = Resume{int(progress->seasonNumber), int(progress->episodeNumber)};
    else
        m_resume.reset();
    emit playLabelChanged();
}

QCoro::Task<> DetailScreen::_loadTvSeasons()
{
    if (!m_movie.isTv)
        co_return;
    QPointer<DetailScreen> self(this);
    const ApiService api = m_api;
    const QString tmdbId = m_movie.tmdbId;
    m_seasonsLoading = true;
    emit seasonsChanged();

    QList<TvSeason> seasons;
    QString sourceKey;
    // One source after another: a source that fails counts as one without
    // seasons, so the next is tried and the section never spins forever.
    for (const QString &key : _firebaseKeysForMovie(m_movie)) {
        try {
            seasons = co_await api.fetchTvSeasonsFromFirebase(key);
        } catch (...) {
            seasons.clear();
        }
        if (!self)
            co_return;
        if (!seasons.isEmpty()) {
            sourceKey = key;
            break;
        }
    }
    if (seasons.isEmpty()) {
        try {
            seasons = co_await api.fetchTvSeasons(tmdbId);
        } catch (...) {
            seasons.clear();
        }
        if (!self)
            co_return;
    }
    m_seasons = seasons;
    if (!m_seasons.isEmpty() && !m_selectedSeason)
        m_selectedSeason = m_seasons.first();
    m_seasonsLoading = false;
    m_episodeSourceKey = sourceKey;
    emit seasonsChanged();
    emit playLabelChanged();
    if (m_selectedSeason)
        co_await _loadEpisodes(*m_selectedSeason);
}

QCoro::Task<> DetailScreen::_loadEpisodes(TvSeason season)
{
    QPointer<DetailScreen> self(this);
    const quint64 load = ++m_episodeLoad;
    const ApiService api = m_api;
    const QString sourceKey = m_episodeSourceKey;
    const QString tmdbId = m_movie.tmdbId;
    setEpisodesLoading(true);
    QList<TvEpisode> episodes;
    try {
        if (!sourceKey.isEmpty())
            episodes = co_await api.fetchTvEpisodesFromFirebase(sourceKey, season.seasonNumber);
        else
            episodes = co_await api.fetchTvEpisodes(tmdbId, season.seasonNumber);
    } catch (...) {
        // Shown as "No episodes available".
        episodes.clear();
    }
    // A later load (another season chosen meanwhile) owns the list now.
    if (!self || load != m_episodeLoad)
        co_return;
    m_episodes->setEpisodes(std::move(episodes), api);
    m_episodesSeason = season.seasonNumber;
    setEpisodesLoading(false);
    emit playLabelChanged();
}

void DetailScreen::selectSeason(int index)
{
    if (index < 0 || index >= m_seasons.size())
        return;
    const TvSeason season = m_seasons.at(index);
    if (m_selectedSeason && m_selectedSeason->seasonNumber == season.seasonNumber)
        return;
    m_selectedSeason = season;
    emit seasonsChanged();
    emit playLabelChanged();
    _loadEpisodes(season);
}

void DetailScreen::setEpisodesLoading(bool loading)
{
    if (m_episodesLoading == loading)
        return;
    m_episodesLoading = loading;
    emit episodesLoadingChanged();
}

// --- Play -------------------------------------------------------------------

void DetailScreen::setPlayBusy(bool busy)
{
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
            const Movie movie = m_movie;
            const std::optional<HistoryEntry> stored = co_await db().fetchByKey(movie.keyId);
            HistoryEntry entry;
            entry.movieKey = movie.keyId;
            entry.title = movie.name;
            entry.poster = movie.poster;
            entry.year = movie.year;
            entry.duration = movie.duration;
            entry.genres = movie.info;
            entry.playedAt = QDateTime::currentMSecsSinceEpoch();
            entry.lastPosition = stored ? stored->lastPosition : 0;
            co_await db().upsertHistory(entry);
            if (self) {
                const bool advertShown =
                    co_await AdmobInterstitialService::instance().showIfAvailable();
                Q_UNUSED(advertShown);
                if (self) {
                    openPlayer({{QStringLiteral("title"), movie.name},
                                {QStringLiteral("streamUrl"), m_api.streamUrl(movie.link)},
                                {QStringLiteral("historyKey"), movie.keyId}});
                }
            }
        } else if (!m_seasons.isEmpty()) {
            // The resume values present when the request starts.
            const std::optional<Resume> resume = m_resume;
            std::optional<TvSeason> target;
            std::optional<int> targetEpisode;
            if (resume) {
                target = m_seasons.first();
                for (const TvSeason &s : std::as_const(m_seasons)) {
                    if (s.seasonNumber == resume->season) {
                        target = s;
                        break;
                    }
                }
                targetEpisode = resume->episode;
            } else {
                target = m_selectedSeason;
            }
            if (target) {
                const bool sameSeason =
                    m_selectedSeason && m_selectedSeason->seasonNumber == target->seasonNumber;
                // The list must belong to the target season: one still loading
                // (for it or another season) is awaited afresh, so an episode of
                // one season never plays under another season's number.
                if (!sameSeason || m_episodesLoading || m_episodesSeason != target->seasonNumber) {
                    if (!sameSeason) {
                        m_selectedSeason = target;
                        emit seasonsChanged();
                    }
                    co_await _loadEpisodes(*target);
                }
                if (self && m_episodesSeason == target->seasonNumber &&
                    !m_episodes->episodes().isEmpty()) {
                    const QList<TvEpisode> episodes = m_episodes->episodes();
                    TvEpisode episode = episodes.first();
                    if (targetEpisode) {
                        for (const TvEpisode &e : episodes) {
                            if (e.episodeNumber + 1 == *targetEpisode) {
                                episode = e;
                                break;
                            }
                        }
                    }
                    co_await _playEpisode(episode, target->seasonNumber);
                }
            }
        }
    } catch (...) {
        // A database or network error ends the request quietly.
    }
    if (self)
        setPlayBusy(false);
}

void DetailScreen::playEpisode(int row)
{
    const QList<TvEpisode> &episodes = m_episodes->episodes();
    if (row < 0 || row >= episodes.size() || episodes.at(row).link.isEmpty())
        return;
    _playEpisode(episodes.at(row), m_selectedSeason ? m_selectedSeason->seasonNumber : 1);
}

QCoro::Task<> DetailScreen::_playEpisode(TvEpisode episode, int seasonNumber)
{
    QPointer<DetailScreen> self(this);
    bool advertShown = false;
    try {
        advertShown = co_await AdmobInterstitialService::instance().showIfAvailable();
    } catch (...) {
    }
    Q_UNUSED(advertShown);
    if (!self)
        co_return;
    openPlayer({{QStringLiteral("title"), episode.name},
                {QStringLiteral("streamUrl"), m_api.streamUrl(episode.link)},
                {QStringLiteral("historyKey"), QStringLiteral("tv-") + QString::number(episode.id) +
                                                   QLatin1Char('-') +
                                                   QString::number(episode.episodeNumber)},
                {QStringLiteral("showKey"), m_movie.keyId},
                {QStringLiteral("seasonNumber"), seasonNumber},
                {QStringLiteral("episodeNumber"), episode.episodeNumber + 1}});
}

void DetailScreen::openPlayer(const QVariantMap &inputs)
{
    emit playerOpened(inputs);
    Navigator::instance()->push(QStringLiteral("PlayerScreen"), inputs);
}

// --- Downloads ----------------------------------------------------------------

void DetailScreen::downloadMovie()
{
    if (!m_started || m_movie.isTv)
        return;
    _handleMovieDownload();
}

QCoro::Task<> DetailScreen::_handleMovieDownload()
{
    QPointer<DetailScreen> self(this);
    const QString name = m_movie.name;
    std::optional<QString> taskId;
    try {
        taskId = co_await DownloadService::instance().enqueueMovieUrl(
            name, m_api.streamUrl(m_movie.link), m_api.posterUrl(m_movie.poster));
    } catch (...) {
        taskId.reset();
    }
    if (self)
        Notices::instance()->show(downloadNotice(taskId, name));
}

void DetailScreen::downloadEpisode(int row)
{
    const QList<TvEpisode> &episodes = m_episodes->episodes();
    if (row < 0 || row >= episodes.size())
        return;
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
        Notices::instance()->show(downloadNotice(taskId, episode.name));
}

// --- Cast and related -----------------------------------------------------------

QCoro::Task<> DetailScreen::_loadCast()
{
    QPointer<DetailScreen> self(this);
    const ApiService api = m_api;
    m_castLoading = true;
    emit castLoadingChanged();
    QList<CastMember> cast;
    try {
        cast = co_await api.fetchCast(m_movie.tmdbId, m_movie.isTv);
    } catch (...) {
        cast.clear();
    }
    if (!self)
        co_return;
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
    QList<Movie> catalogue;
    QList<int> rows;
    try {
        catalogue = co_await api.fetchMovies();
        // Ranking a large catalogue takes longer than a frame.
        QFuture<QList<int>> ranked =
            runInBackground([movie, catalogue] { return _pickRelated(movie, catalogue); });
        rows = co_await ranked;
    } catch (...) {
        rows.clear();
    }
    if (!self)
        co_return;
    m_related->setRows(std::move(catalogue), std::move(rows));
    m_relatedLoading = false;
    emit relatedLoadingChanged();
}

void DetailScreen::openPerson(int row)
{
    const QList<CastMember> &cast = m_cast->cast();
    if (row < 0 || row >= cast.size())
        return;
    const QString url = personPageUrl(AppContext::current().endpoints().tmdbPersonPageBase,
                                      cast.at(row).id, cast.at(row).name);
    if (!url.isEmpty())
        ExternalOpener::current().open(QUrl(url));
}

void DetailScreen::openRelated(int row)
{
    if (row < 0 || row >= m_related->rowCount())
        return;
    Navigator::instance()->push(
        QStringLiteral("DetailScreen"),
        {{QStringLiteral("movie"), QVariant::fromValue(m_related->movieAt(row))}});
}

// --- Other actions --------------------------------------------------------------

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
    const QUrl address(m_movie.imdbUrl.trimmed(), QUrl::StrictMode);
    // Only a web address goes to the browser: a catalogue value must never
    // launch a local file or another program.
    if (m_movie.imdbUrl.trimmed().isEmpty() || !address.isValid() || address.host().isEmpty() ||
        (address.scheme() != QStringLiteral("http") && address.scheme() != QStringLiteral("https")))
        return false;
    ExternalOpener::current().open(address);
    return true;
}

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
    if (self)
        emit reportStored();
}

void DetailScreen::openGenre(const QString &genre)
{
    if (!m_started || genre.trimmed().isEmpty())
        return;
    _openGenre(genre.trimmed());
}

QCoro::Task<> DetailScreen::_openGenre(QString genre)
{
    QPointer<DetailScreen> self(this);
    const std::shared_ptr<MovieRepository> repository = m_repository;
    QList<Movie> titles;
    try {
        const QList<Movie> catalogue = co_await repository->getMovies();
        QFuture<QList<Movie>> picked =
            runInBackground([catalogue, genre] { return titlesOfGenre(catalogue, genre); });
        titles = co_await picked;
    } catch (...) {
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

} // namespace kivelo
