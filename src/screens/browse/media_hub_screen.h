#pragma once

#include "models/movie.h"
#include "screens/browse/hub_row_model.h"
#include "app/shared_movie_repository.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

namespace MediaHubModes {
Q_NAMESPACE
QML_NAMED_ELEMENT(MediaHubMode)

/// Which titles a media hub page admits: every title, movies only, or TV
/// shows only. QML spells the members with a capital (MediaHubMode.Movies).
enum MediaHubMode { All, Movies, TvShows };
Q_ENUM_NS(MediaHubMode)
} // namespace MediaHubModes

using MediaHubMode = MediaHubModes::MediaHubMode;

/// "MediaHubMode.all", "MediaHubMode.movies", "MediaHubMode.tvShows".
QString mediaHubModeText(MediaHubMode mode);

/// Positions of titles in one catalogue list, in the order a row shows them.
using TitleRows = QList<int>;

/// Everything a media hub page lays out, as positions into its catalogue.
struct HubSections
{
    TitleRows featured;
    TitleRows continueWatching;
    /// One per entry of `MediaHubScreen::sectionTable()`, in that order.
    QList<TitleRows> rows;
};

/// The sectioned browse page (home, movies and TV pages): it asks the
/// repository for the catalogue whenever it is shown anew, keeps the titles
/// its mode admits and hands every row its titles, selected and ordered by
/// the row's rule. The selection runs off the user-interface thread; rows
/// already shown stay while a new answer is on its way.
class MediaHubScreen : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_NAMED_ELEMENT(MediaHubScreenController)
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)
    Q_PROPERTY(kivelo::MediaHubModes::MediaHubMode mode READ mode WRITE setMode NOTIFY modeChanged)
    /// True while the page's tab is selected and the home shell is on top.
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// A request is out and there is nothing to show yet.
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    /// The centred message shown instead of the sections; "" when none.
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    /// The sections are laid out.
    Q_PROPERTY(bool hasSections READ hasSections NOTIFY stateChanged)
    Q_PROPERTY(QString introTitle READ introTitle NOTIFY modeChanged)
    Q_PROPERTY(QString introSubtitle READ introSubtitle NOTIFY modeChanged)
    Q_PROPERTY(HubRowModel *featured READ featured CONSTANT)
    /// "Continue Watching" followed by the rows of `sectionTable()`.
    Q_PROPERTY(QList<QObject *> rows READ rowObjects CONSTANT)

public:
    /// How a section row picks and orders its titles.
    enum class Rule { ByViews, TopRated, NewArrivals, BestTvShows, Genres, MovieTypes };

    struct Section
    {
        QString title;
        Rule rule;
        QStringList words;
        bool ranked = false;
        bool allModeOnly = false;
    };

    /// The titled rows below "Continue Watching", top to bottom.
    static const QList<Section> &sectionTable();
    /// How many cards the ranked row and the carousel show at most.
    static constexpr int kTopPicks = 10;
    static constexpr int kFeatured = 10;
    /// Lower-cased, trimmed names that put a title in the featured carousel.
    static const QStringList &featuredNames();

    explicit MediaHubScreen(QObject *parent = nullptr);

    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);
    MediaHubMode mode() const { return m_mode; }
    void setMode(MediaHubMode mode);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool loading() const { return m_loading; }
    QString message() const { return m_message; }
    bool hasSections() const { return m_hasSections; }
    QString introTitle() const;
    QString introSubtitle() const;
    HubRowModel *featured() const { return m_featured; }
    HubRowModel *continueWatching() const { return m_rows.constFirst(); }
    /// "Continue Watching" first, then one per `sectionTable()` entry.
    const QList<HubRowModel *> &rowModels() const { return m_rows; }
    QList<QObject *> rowObjects() const;

    void classBegin() override {}
    void componentComplete() override;

    // Selection operations. Each takes positions into `catalogue` and gives
    // new positions into it, leaving its inputs untouched.

    /// Every title for `All`; else the movies or the shows, in catalogue order.
    static TitleRows _filterByMode(const QList<Movie> &catalogue, MediaHubMode mode);
    /// Up to ten titles with a featured name (lower-cased, trimmed) in list
    /// order; fewer than ten are followed by the most viewed of the others.
    static TitleRows _pickFeatured(const QList<Movie> &catalogue, const TitleRows &list);
    /// Highest first; equal keys keep their order.
    static TitleRows _sortedByViews(const QList<Movie> &catalogue, TitleRows list);
    static TitleRows _sortedByRating(const QList<Movie> &catalogue, TitleRows list);
    /// Largest `createdAt` first.
    static TitleRows _sortedByNewArrival(const QList<Movie> &catalogue, TitleRows list);
    /// Titles whose lower-cased `info` contains one of `words` (lower-cased)
    /// anywhere, without splitting it into genres.
    static TitleRows _byGenres(const QList<Movie> &catalogue, const TitleRows &list,
                               const QStringList &words);
    /// Titles whose lower-cased, untrimmed `movieType` equals one of `words`
    /// (lower-cased).
    static TitleRows _byMovieType(const QList<Movie> &catalogue, const TitleRows &list,
                                  const QStringList &words);
    /// For each history key in order, the first title of `shown` with that
    /// key; keys without one are skipped.
    static TitleRows _matchHistory(const QList<Movie> &catalogue, const TitleRows &shown,
                                   const QStringList &historyKeys);
    /// Every section of a page in `mode`: pure, so it runs on a worker thread.
    static HubSections _buildSections(const QList<Movie> &catalogue, MediaHubMode mode,
                                      const QStringList &historyKeys);

signals:
    void repositoryChanged();
    void modeChanged();
    void shownChanged();
    void stateChanged();
    /// An answer was handled and the page shows it (sections or a message).
    void settled();

private:
    QCoro::Task<> _load();
    void _startLoad();
    void _setState(bool loading, const QString &message, bool hasSections);

    QPointer<SharedMovieRepository> m_repository;
    MediaHubMode m_mode = MediaHubMode::All;
    bool m_shown = false;
    bool m_complete = false;
    bool m_running = false;
    bool m_again = false;
    bool m_loading = false;
    bool m_hasSections = false;
    QString m_message;
    HubRowModel *m_featured;
    QList<HubRowModel *> m_rows;
};

} // namespace kivelo
