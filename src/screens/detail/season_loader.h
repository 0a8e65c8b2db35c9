#pragma once

#include "models/movie.h"
#include "models/tv_season.h"
#include "screens/detail/episode_list_model.h"
#include "services/api_service.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>
#include <qcorotask.h>

namespace kivelo {

/// The seasons of the show a detail page shows and the episodes of the
/// season chosen: where they are read from, which season is selected, and
/// which list is shown while several reads are under way. Made and owned by
/// the detail page, which shows its state.
class SeasonEpisodeLoader : public QObject
{
    Q_OBJECT

public:
    explicit SeasonEpisodeLoader(QObject *parent = nullptr);

    /// Reads the seasons of `show` (once, when the page opens), then the
    /// episodes of the first season.
    QCoro::Task<> load(ApiService api, Movie show);

    /// Chooses the season in `index` and reads its episodes; the season
    /// already chosen, or an index outside the list, does nothing.
    void selectSeason(int index);

    /// Makes the list shown belong to `season`: selects it, and reads its
    /// episodes again unless the list already belongs to it and no read is
    /// under way. Returns once the list is there (or was dropped for a later
    /// read).
    QCoro::Task<> showEpisodesOf(TvSeason season);

    bool seasonsLoading() const { return m_seasonsLoading; }
    const QList<TvSeason> &seasons() const { return m_seasons; }
    /// How each season is offered: its name, or "Season N" without one.
    QStringList seasonNames() const;
    const std::optional<TvSeason> &selectedSeason() const { return m_selectedSeason; }
    /// The selected season's row, or the first when none is; -1 without
    /// seasons.
    int selectedSeasonIndex() const;
    /// The episode-database key the seasons came from; "" for TMDB's.
    QString episodeSourceKey() const { return m_episodeSourceKey; }

    bool episodesLoading() const { return m_episodesLoading; }
    EpisodeListModel *episodes() const { return m_episodes; }
    /// The season the episode list belongs to; none before the first list.
    std::optional<int> episodesSeason() const { return m_episodesSeason; }

signals:
    /// The seasons, their loading flag or the selected season changed.
    void seasonsChanged();
    /// The selected season or the list shown for it changed: what play
    /// starts may differ.
    void selectionChanged();
    void episodesLoadingChanged();
    /// An episode list arrived for a load that a later one replaced, and was
    /// dropped.
    void staleEpisodesDropped(int seasonNumber);

private:
    QCoro::Task<> _loadTvSeasons(Movie show);
    QCoro::Task<> _loadEpisodes(TvSeason season);
    void setEpisodesLoading(bool loading);

    ApiService m_api;
    QString m_tmdbId;
    bool m_seasonsLoading = false;
    QList<TvSeason> m_seasons;
    std::optional<TvSeason> m_selectedSeason;
    QString m_episodeSourceKey;
    bool m_episodesLoading = false;
    /// Which episode load is the latest: an answer for an older one is
    /// dropped, so the list shown always belongs to the selected season.
    quint64 m_episodeLoad = 0;
    std::optional<int> m_episodesSeason;
    EpisodeListModel *m_episodes;
};

} // namespace kivelo
