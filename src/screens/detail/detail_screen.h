#pragma once

#include "models/movie.h"
#include "models/tv_episode.h"
#include "models/tv_season.h"
#include "app/picked_titles_model.h"
#include "screens/detail/cast_list_model.h"
#include "screens/detail/detail_rules.h"
#include "screens/detail/episode_list_model.h"
#include "screens/detail/season_loader.h"
#include "services/api_service.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcorotask.h>

namespace kivelo {

class HistoryDb;
class MovieRepository;

/// The page of one title: the hero with its actions, play and resume, the
/// seasons and episodes of a show, the cast, the details grid and related
/// titles. Opened on top of the screen where the user picked the title, with
/// the title as "movie". Everything it reads is read once, when it opens,
/// and kept while it is open; answers that arrive after it closed are
/// dropped.
class DetailScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(DetailScreenController)
    /// The title shown; set once, when the page opens, which starts its reads.
    Q_PROPERTY(kivelo::Movie movie READ movie WRITE setMovie NOTIFY movieChanged)

    /// Raised by one for every change of the window's metrics (its size, its
    /// screen or that screen's pixel ratio): the page is then laid out afresh
    /// under the new key "detail_layout_" + generation.
    Q_PROPERTY(int layoutGeneration READ layoutGeneration NOTIFY layoutGenerationChanged)
    Q_PROPERTY(QString layoutKey READ layoutKey NOTIFY layoutGenerationChanged)

    // What the hero shows, fixed with the title.
    Q_PROPERTY(QString upperName READ upperName NOTIFY movieChanged)
    /// year + " | " + duration.
    Q_PROPERTY(QString facts READ facts NOTIFY movieChanged)
    Q_PROPERTY(int filledStars READ filledStars NOTIFY movieChanged)
    /// "★ " + the rating with one decimal.
    Q_PROPERTY(QString ratingChip READ ratingChip NOTIFY movieChanged)
    Q_PROPERTY(QStringList genres READ genres NOTIFY movieChanged)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY movieChanged)
    Q_PROPERTY(QString bannerUrl READ bannerUrl NOTIFY movieChanged)
    /// "poster_" + key: the poster's shared-element tag.
    Q_PROPERTY(QString posterTag READ posterTag NOTIFY movieChanged)
    Q_PROPERTY(bool recentlyAdded READ recentlyAdded NOTIFY movieChanged)
    Q_PROPERTY(bool isTv READ isTv NOTIFY movieChanged)
    /// Whether the page has a "Cast" card (the title has a TMDB id).
    Q_PROPERTY(bool hasCast READ hasCast NOTIFY movieChanged)
    /// The details grid: a list of {label, value}.
    Q_PROPERTY(QVariantList metadata READ metadata NOTIFY movieChanged)

    // The page's state.
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY isFavoriteChanged)
    Q_PROPERTY(bool playBusy READ playBusy NOTIFY playBusyChanged)
    Q_PROPERTY(QString playLabel READ playLabel NOTIFY playLabelChanged)
    Q_PROPERTY(bool seasonsLoading READ seasonsLoading NOTIFY seasonsChanged)
    /// How each season is offered: its name, or "Season N" without one.
    Q_PROPERTY(QStringList seasonNames READ seasonNames NOTIFY seasonsChanged)
    /// The season shown as chosen: the selected one, or the first when none
    /// is; -1 without seasons.
    Q_PROPERTY(int selectedSeasonIndex READ selectedSeasonIndex NOTIFY seasonsChanged)
    Q_PROPERTY(bool episodesLoading READ episodesLoading NOTIFY episodesLoadingChanged)
    Q_PROPERTY(EpisodeListModel *episodes READ episodes CONSTANT)
    Q_PROPERTY(bool castLoading READ castLoading NOTIFY castLoadingChanged)
    Q_PROPERTY(CastListModel *cast READ cast CONSTANT)
    Q_PROPERTY(bool relatedLoading READ relatedLoading NOTIFY relatedLoadingChanged)
    Q_PROPERTY(PickedTitlesModel *related READ related CONSTANT)

public:
    /// Where the stored progress of a show resumes.
    using Resume = detail_rules::Resume;

    explicit DetailScreen(QObject *parent = nullptr);
    ~DetailScreen() override;

    /// The database used; the process-wide one unless a test gives another.
    /// Set before the title.
    void setHistoryDb(HistoryDb *db) { m_db = db; }
    /// The services used; made from the program's addresses unless a test
    /// gives others. Set before the title.
    void setApiService(ApiService api);

    const Movie &movie() const { return m_movie; }
    void setMovie(const Movie &movie);

    int layoutGeneration() const { return m_layoutGeneration; }
    QString layoutKey() const;

    QString upperName() const { return m_movie.name.toUpper(); }
    QString facts() const;
    int filledStars() const { return detail_rules::_filledStars(m_movie.rating); }
    QString ratingChip() const { return detail_rules::_ratingChip(m_movie.rating); }
    QStringList genres() const { return m_movie.genres(); }
    QString posterUrl() const { return m_api.posterUrl(m_movie.poster); }
    QString bannerUrl() const { return m_api.bannerUrl(m_movie.banner); }
    QString posterTag() const { return QStringLiteral("poster_") + m_movie.keyId; }
    bool recentlyAdded() const;
    bool isTv() const { return m_movie.isTv; }
    bool hasCast() const { return !m_movie.tmdbId.isEmpty(); }
    QVariantList metadata() const;

    bool isFavorite() const { return m_isFavorite; }
    bool playBusy() const { return m_playBusy; }
    QString playLabel() const;
    bool seasonsLoading() const { return m_seasons->seasonsLoading(); }
    QStringList seasonNames() const { return m_seasons->seasonNames(); }
    int selectedSeasonIndex() const { return m_seasons->selectedSeasonIndex(); }
    bool episodesLoading() const { return m_seasons->episodesLoading(); }
    EpisodeListModel *episodes() const { return m_seasons->episodes(); }
    bool castLoading() const { return m_castLoading; }
    CastListModel *cast() const { return m_cast; }
    bool relatedLoading() const { return m_relatedLoading; }
    PickedTitlesModel *related() const { return m_related; }

    const QList<TvSeason> &seasons() const { return m_seasons->seasons(); }
    const std::optional<TvSeason> &selectedSeason() const { return m_seasons->selectedSeason(); }
    const std::optional<Resume> &resume() const { return m_resume; }
    QString episodeSourceKey() const { return m_seasons->episodeSourceKey(); }

    /// The window's metrics as they are now: its size, the name of its
    /// screen and that screen's pixel ratio. The first report only records
    /// them; every later one that differs from the last raises the layout
    /// generation once, however many of the values changed together.
    Q_INVOKABLE void metricsChanged(int width, int height, qreal devicePixelRatio,
                                    const QString &screen);

    // The hero's actions.
    Q_INVOKABLE void play();
    Q_INVOKABLE void downloadMovie();
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void openTrailer();
    Q_INVOKABLE void openSearch();
    Q_INVOKABLE void openGenre(const QString &genre);
    /// "More Info": opens the title's IMDb page in the browser when it has a
    /// usable web address. Returns whether it did (the sheet then closes).
    Q_INVOKABLE bool openMoreInfo();
    /// Stores an issue report; `reportStored` follows.
    Q_INVOKABLE void submitReport(const QString &text);

    // The sections' actions.
    Q_INVOKABLE void selectSeason(int index);
    Q_INVOKABLE void playEpisode(int row);
    Q_INVOKABLE void downloadEpisode(int row);
    Q_INVOKABLE void openPerson(int row);
    Q_INVOKABLE void openRelated(int row);

signals:
    void movieChanged();
    void layoutGenerationChanged();
    void isFavoriteChanged();
    void playBusyChanged();
    void playLabelChanged();
    void seasonsChanged();
    void episodesLoadingChanged();
    void castLoadingChanged();
    void relatedLoadingChanged();
    /// The report was stored (or dropped as empty): the sheet may close.
    void reportStored();

    /// Emitted when a player is opened for the title or an episode (tests).
    void playerOpened(const QVariantMap &inputs);

private:
    HistoryDb &db() const;
    QCoro::Task<> _loadFavorite();
    QCoro::Task<> _toggleFavorite();
    QCoro::Task<> _loadTvResume();
    QCoro::Task<> _handlePlay();
    QCoro::Task<> _handleMovieDownload();
    QCoro::Task<> _handleEpisodeDownload(TvEpisode episode);
    QCoro::Task<> _playEpisode(TvEpisode episode, int seasonNumber);
    QCoro::Task<> _loadCast();
    QCoro::Task<> _loadRelated();
    QCoro::Task<> _openGenre(QString genre);
    QCoro::Task<> _openSearch();
    QCoro::Task<> _submitReport(QString text);
    void openPlayer(const QVariantMap &inputs);
    void setPlayBusy(bool busy);

    struct WindowMetrics
    {
        int width = 0;
        int height = 0;
        qreal devicePixelRatio = 0;
        QString screen;
        bool operator==(const WindowMetrics &) const = default;
    };

    HistoryDb *m_db = nullptr;
    ApiService m_api;
    std::shared_ptr<MovieRepository> m_repository;
    Movie m_movie;
    bool m_started = false;
    int m_layoutGeneration = 0;
    /// The metrics the present layout was made for; none before the first report.
    std::optional<WindowMetrics> m_metrics;
    bool m_isFavorite = false;
    bool m_favoriteBusy = false;
    bool m_playBusy = false;
    bool m_castLoading = false;
    bool m_relatedLoading = false;
    std::optional<Resume> m_resume;
    /// The seasons and the episodes of the selected one.
    SeasonEpisodeLoader *m_seasons;
    CastListModel *m_cast;
    PickedTitlesModel *m_related;
};

} // namespace kivelo
