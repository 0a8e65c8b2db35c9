/*
 * Drives the media hub: a featured carousel and a fixed list of rows, "Continue Watching" first,
 * then one per sectionTable entry, all opening titles through the repository. A load needs a
 * completed component, a repository and a shown page; _startLoad allows one _load at a time and
 * remembers at most one rerun in m_again. _load reads the catalogue and history, builds the
 * sections in the background with _buildSections, and fills every row with positions into the same
 * catalogue list. _setState publishes loading, message and hasSections together under one
 * stateChanged.
 */
#include "screens/browse/media_hub_screen.h"

#include "app/storage_notices.h"
#include "platform/startup_trace.h"
#include "services/background_work.h"
#include "services/history_db.h"

#include <qcoro/qcorofuture.h>
#include <utility>

namespace kivelo {

QString mediaHubModeText(MediaHubMode mode)
{
    switch (mode) {
    case MediaHubMode::All:
        return QStringLiteral("MediaHubMode.all");
    case MediaHubMode::Movies:
        return QStringLiteral("MediaHubMode.movies");
    case MediaHubMode::TvShows:
        return QStringLiteral("MediaHubMode.tvShows");
    }
    return {};
}

MediaHubScreen::MediaHubScreen(QObject *parent)
    : QObject(parent), m_featured(new HubRowModel({}, false, this))
{
    // The order matters: row 0 is "Continue Watching" and section i goes to row i + 1 when filled.
    m_rows << new HubRowModel(tr("Continue Watching"), false, this);
    for (const Section &section : sectionTable())
        m_rows << new HubRowModel(tr(section.title.toUtf8().constData()), section.ranked, this);

    auto open = [this](const Movie &movie) {
        // With no repository set, activating a card does nothing.
        if (m_repository)
            m_repository->openTitle(movie);
    };
    connect(m_featured, &HubRowModel::openRequested, this, open);
    for (HubRowModel *row : std::as_const(m_rows))
        connect(row, &HubRowModel::openRequested, this, open);
}

QList<QObject *> MediaHubScreen::rowObjects() const
{
    QList<QObject *> out;
    out.reserve(m_rows.size());
    for (HubRowModel *row : m_rows)
        out << row;
    return out;
}

void MediaHubScreen::setRepository(SharedMovieRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    // Banner URLs come from the new repository's service; without one the rows keep their former
    // builder.
    if (repository && repository->repository()) {
        const ApiService api = repository->repository()->apiService();
        auto banner = [api](const QString &path) { return api.bannerUrl(path); };
        m_featured->setUrlBuilder(banner);
        for (HubRowModel *row : std::as_const(m_rows))
            row->setUrlBuilder(banner);
    }
    emit repositoryChanged();
    // _startLoad still refuses until componentComplete has run.
    if (m_shown)
        _startLoad();
}

void MediaHubScreen::setMode(MediaHubMode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void MediaHubScreen::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    // Shown anew: ask again, so history and new titles are current.
    if (shown)
        _startLoad();
}

void MediaHubScreen::componentComplete()
{
    // Until now _startLoad refuses, so properties set while the object is created start no load
    // before all are set.
    m_complete = true;
    if (m_shown)
        _startLoad();
}

QString MediaHubScreen::introTitle() const
{
    switch (m_mode) {
    case MediaHubMode::Movies:
        return tr("Movies");
    case MediaHubMode::TvShows:
        return tr("TV Shows");
    case MediaHubMode::All:
        break;
    }
    return {};
}

QString MediaHubScreen::introSubtitle() const
{
    switch (m_mode) {
    case MediaHubMode::Movies:
        return tr("Browse movie picks, new arrivals, and genre collections.");
    case MediaHubMode::TvShows:
        return tr("Browse top shows, fresh additions, and genre collections.");
    case MediaHubMode::All:
        break;
    }
    return {};
}

void MediaHubScreen::_startLoad()
{
    if (!m_complete || !m_repository || !m_repository->repository())
        return;
    // One load at a time; a page shown anew meanwhile asks once more after it.
    if (m_running) {
        m_again = true;
        return;
    }
    m_running = true;
    m_again = false;
    _load();
}

void MediaHubScreen::_setState(bool loading, const QString &message, bool hasSections)
{
    // Nothing is emitted when all three values are unchanged.
    if (m_loading == loading && m_message == message && m_hasSections == hasSections)
        return;
    m_loading = loading;
    m_message = message;
    m_hasSections = hasSections;
    emit stateChanged();
}

QCoro::Task<> MediaHubScreen::_load()
{
    QPointer<MediaHubScreen> self(this);
    const std::shared_ptr<MovieRepository> repository = m_repository->repository();
    // Read once: a mode change during the load takes effect only at the next load.
    const MediaHubMode mode = m_mode;
    // The rows already shown stay while the new answer is on its way; a
    // message gives way to the progress indicator until that answer.
    if (!m_hasSections)
        _setState(true, {}, false);

    QList<Movie> movies;
    bool failed = false;
    QString failure;
    try {
        movies = co_await repository->getMovies();
    } catch (const DbUnwritableError &error) {
        // Waiting will not help: say what the user has to change.
        failed = true;
        failure = StorageNotices::unwritableText(error.path());
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;

    if (failed) {
        // A failure without a storage notice gets the general message.
        _setState(false, failure.isEmpty() ? tr("Unable to load movies right now.") : failure,
                  false);
    } else {
        if (m_repository)
            m_repository->reportCatalogue(movies);

        // A failed history read leaves "Continue Watching" out.
        QStringList historyKeys;
        try {
            // A failed history read leaves historyKeys empty.
            const QList<HistoryEntry> history = co_await HistoryDb::instance().fetchHistory();
            for (const HistoryEntry &entry : history)
                historyKeys << entry.movieKey;
        } catch (...) {
        }
        if (!self)
            co_return;

        std::optional<HubSections> sections;
        try {
            QFuture<HubSections> work = runInBackground(
                [movies, mode, historyKeys] { return _buildSections(movies, mode, historyKeys); });
            sections = co_await work;
        } catch (...) {
        }
        if (!self)
            co_return;

        // Empty when the build threw.
        if (!sections) {
            _setState(false, tr("Unable to load movies right now."), false);
        } else if (sections->rows.isEmpty()) {
            // Every row and the carousel are emptied so none keeps titles from an earlier load.
            for (HubRowModel *row : std::as_const(m_rows))
                row->setRows({}, {});
            m_featured->setRows({}, {});
            _setState(false, tr("No content available right now."), false);
        } else {
            // Each row gets the catalogue together with its positions, which index that list.
            m_featured->setRows(movies, std::move(sections->featured));
            m_rows.at(0)->setRows(movies, std::move(sections->continueWatching));
            for (qsizetype i = 0; i < sections->rows.size(); ++i)
                m_rows.at(i + 1)->setRows(movies, std::move(sections->rows[i]));
            _setState(false, {}, true);
        }
        traceStartup("catalogue-shown");
    }

    // Cleared on both success and failure, so the next _startLoad can run.
    m_running = false;
    emit settled();
    if (m_again && m_shown)
        _startLoad();
}

} // namespace kivelo
