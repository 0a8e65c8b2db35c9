/*
 * Loads a show's seasons, then the episodes of one season, into an EpisodeListModel it owns.
 * Seasons come from the first episode-database key that yields any, else from TMDB by id; the key
 * that worked decides where every later episode list is read from. Each episode load takes a new
 * number from m_episodeLoad, and only the load holding the latest number may replace the list, so
 * answers arriving out of order cannot show one season's episodes under another. Both loading
 * coroutines copy the api, key and id before awaiting and stop if the loader was destroyed
 * meanwhile.
 */
#include "screens/detail/season_loader.h"

#include "screens/detail/detail_rules.h"

#include <QCoreApplication>
#include <QPointer>

namespace kivelo {

SeasonEpisodeLoader::SeasonEpisodeLoader(QObject *parent)
    : QObject(parent), m_episodes(new EpisodeListModel(this))
{
}

QCoro::Task<> SeasonEpisodeLoader::load(ApiService api, Movie show)
{
    // Stored before loading, because _loadTvSeasons and every later episode load read them from
    // the members.
    m_api = std::move(api);
    m_tmdbId = show.tmdbId;
    // Returned unawaited, so the caller chooses whether to wait for the seasons and first
    // episodes.
    return _loadTvSeasons(std::move(show));
}

QStringList SeasonEpisodeLoader::seasonNames() const
{
    QStringList names;
    // A season without a name is offered as "Season 3" for season number 3.
    for (const TvSeason &s : m_seasons)
        names.append(s.name.isEmpty()
                         ? QCoreApplication::translate("SeasonEpisodeLoader", "Season %1")
                               .arg(s.seasonNumber)
                         : s.name);
    return names;
}

int SeasonEpisodeLoader::selectedSeasonIndex() const
{
    if (m_seasons.isEmpty())
        return -1;
    if (!m_selectedSeason)
        return 0;
    for (int i = 0; i < m_seasons.size(); ++i) {
        if (m_seasons.at(i) == *m_selectedSeason)
            return i;
    }
    // A selected season no longer in the list is reported as row 0.
    return 0;
}

QCoro::Task<> SeasonEpisodeLoader::_loadTvSeasons(Movie show)
{
    QPointer<SeasonEpisodeLoader> self(this);
    const ApiService api = m_api;
    const QString tmdbId = m_tmdbId;
    // Raised and announced before the first await, so the section shows loading at once.
    m_seasonsLoading = true;
    emit seasonsChanged();

    QList<TvSeason> seasons;
    QString sourceKey;
    // One source after another: a source that fails counts as one without
    // seasons, so the next is tried and the section never spins forever.
    for (const QString &key : detail_rules::_firebaseKeysForMovie(show)) {
        try {
            seasons = co_await api.fetchTvSeasonsFromFirebase(key);
        } catch (...) {
            seasons.clear();
        }
        // The loader may be deleted while a fetch runs; nothing of it is touched after that.
        if (!self)
            co_return;
        if (!seasons.isEmpty()) {
            sourceKey = key;
            break;
        }
    }
    // TMDB is asked only when no key gave seasons; sourceKey then stays empty, which routes later
    // episode reads to TMDB too.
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
    // A season chosen earlier is kept; only a loader with none selects the first.
    if (!m_seasons.isEmpty() && !m_selectedSeason)
        m_selectedSeason = m_seasons.first();
    m_seasonsLoading = false;
    m_episodeSourceKey = sourceKey;
    emit seasonsChanged();
    emit selectionChanged();
    // Awaited, so the task returned by load ends once the first episode list is in.
    if (m_selectedSeason)
        co_await _loadEpisodes(*m_selectedSeason);
}

QCoro::Task<> SeasonEpisodeLoader::_loadEpisodes(TvSeason season)
{
    QPointer<SeasonEpisodeLoader> self(this);
    // Two quick season changes take, say, numbers 4 and 5; if load 4 answers last, the check after
    // the await drops its list.
    const quint64 load = ++m_episodeLoad;
    const ApiService api = m_api;
    const QString sourceKey = m_episodeSourceKey;
    const QString tmdbId = m_tmdbId;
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
    if (!self)
        co_return;
    if (load != m_episodeLoad) {
        // The loading flag stays raised here, for the newer load to lower.
        emit staleEpisodesDropped(season.seasonNumber);
        co_return;
    }
    m_episodes->setEpisodes(std::move(episodes), api);
    m_episodesSeason = season.seasonNumber;
    setEpisodesLoading(false);
    emit selectionChanged();
}

void SeasonEpisodeLoader::selectSeason(int index)
{
    if (index < 0 || index >= m_seasons.size())
        return;
    const TvSeason season = m_seasons.at(index);
    // Compared by season number, so choosing the current season again starts no load.
    if (m_selectedSeason && m_selectedSeason->seasonNumber == season.seasonNumber)
        return;
    m_selectedSeason = season;
    emit seasonsChanged();
    emit selectionChanged();
    // Runs unawaited: selectSeason returns before the episodes arrive.
    _loadEpisodes(season);
}

QCoro::Task<> SeasonEpisodeLoader::showEpisodesOf(TvSeason season)
{
    const bool sameSeason =
        m_selectedSeason && m_selectedSeason->seasonNumber == season.seasonNumber;
    // The list must belong to the season: one still loading (for it or
    // another season) is awaited afresh, so an episode of one season never
    // plays under another season's number.
    if (sameSeason && !m_episodesLoading && m_episodesSeason == season.seasonNumber)
        co_return;
    if (!sameSeason) {
        m_selectedSeason = season;
        emit seasonsChanged();
    }
    co_await _loadEpisodes(season);
}

void SeasonEpisodeLoader::setEpisodesLoading(bool loading)
{
    // Only a real change of the flag is announced.
    if (m_episodesLoading == loading)
        return;
    m_episodesLoading = loading;
    emit episodesLoadingChanged();
}

} // namespace kivelo
