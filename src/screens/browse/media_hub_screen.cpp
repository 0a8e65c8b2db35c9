#include "screens/browse/media_hub_screen.h"

#include "platform/startup_trace.h"
#include "services/background_work.h"
#include "services/history_db.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <qcoro/qcorofuture.h>
#include <utility>
#include <vector>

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

namespace {

/// `list` ordered by `key`, largest first; titles with equal keys keep their
/// order. The keys are read once, so the sort does not chase every title.
template <typename Key>
TitleRows sortedDescending(const QList<Movie> &catalogue, TitleRows list, Key key)
{
    using K = decltype(key(catalogue.at(0)));
    std::vector<std::pair<K, int>> keyed;
    keyed.reserve(size_t(list.size()));
    for (int row : list)
        keyed.emplace_back(key(catalogue.at(row)), row);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (qsizetype i = 0; i < list.size(); ++i)
        list[i] = keyed[size_t(i)].second;
    return list;
}

/// A rating that orders: a rating that is not a number counts as the lowest.
double ratingKey(const Movie &m)
{
    return std::isnan(m.rating) ? -std::numeric_limits<double>::infinity() : m.rating;
}

QStringList lowered(const QStringList &words)
{
    QStringList out;
    out.reserve(words.size());
    for (const QString &w : words)
        out << w.toLower();
    return out;
}

/// The titles of `list` whose lower-cased text (`lowerText(row)`) contains
/// one of `words`, or with `exact` equals one of them.
template <typename LowerText>
TitleRows matching(const TitleRows &list, const QStringList &words, bool exact, LowerText lowerText)
{
    const QStringList wanted = lowered(words);
    TitleRows rows;
    for (int row : list) {
        const QString &text = lowerText(row);
        if (std::any_of(wanted.begin(), wanted.end(),
                        [&](const QString &w) { return exact ? text == w : text.contains(w); }))
            rows << row;
    }
    return rows;
}

/// `text(title)` lower-cased for every title of `list`, by catalogue row;
/// read once for all the rows that match against it.
template <typename Text>
QList<QString> lowerCased(const QList<Movie> &catalogue, const TitleRows &list, Text text)
{
    QList<QString> out(catalogue.size());
    for (int row : list)
        out[row] = text(catalogue.at(row)).toLower();
    return out;
}

} // namespace

const QList<MediaHubScreen::Section> &MediaHubScreen::sectionTable()
{
    using R = Rule;
    static const QList<Section> table{
        {QStringLiteral("Trending Now"), R::ByViews, {}},
        {QStringLiteral("Top 10 Picks"), R::TopRated, {}, true},
        {QStringLiteral("New Arrivals"), R::NewArrivals, {}},
        {QStringLiteral("Best TV Shows"), R::BestTvShows, {}, false, true},
        {QStringLiteral("K-Dramas"), R::Genres, {"korean", "k-drama", "kdrama"}},
        {QStringLiteral("Anime Spotlight"), R::Genres, {"anime"}},
        {QStringLiteral("Hindi & Tamil"), R::MovieTypes, {"hindi", "tamil"}},
        {QStringLiteral("Punjabi Picks"), R::MovieTypes, {"punjabi"}},
        {QStringLiteral("Adults Only"), R::MovieTypes, {"adult"}},
        {QStringLiteral("Action & Adventure"), R::Genres, {"action", "adventure"}},
        {QStringLiteral("Crime & Drama"), R::Genres, {"crime", "drama"}},
        {QStringLiteral("Drama & Fantasy"), R::Genres, {"drama", "fantasy"}},
        {QStringLiteral("Sci-Fi & Mystery"), R::Genres, {"sci-fi", "science fiction", "mystery"}},
        {QStringLiteral("Thriller & Horror"), R::Genres, {"thriller", "horror"}},
        {QStringLiteral("Romance & Music"), R::Genres, {"romance", "music"}},
    };
    return table;
}

const QStringList &MediaHubScreen::featuredNames()
{
    static const QStringList names{
        QStringLiteral("stranger things"),
        QStringLiteral("mirzapur"),
        QStringLiteral("money heist"),
        QStringLiteral("game of thrones"),
        QStringLiteral("dark"),
        QStringLiteral("peaky blinders"),
        QStringLiteral("the witcher"),
        QStringLiteral("thor"),
        QStringLiteral("lock & key"),
    };
    return names;
}

MediaHubScreen::MediaHubScreen(QObject *parent)
    : QObject(parent), m_featured(new HubRowModel({}, false, this))
{
    m_rows << new HubRowModel(QStringLiteral("Continue Watching"), false, this);
    for (const Section &section : sectionTable())
        m_rows << new HubRowModel(section.title, section.ranked, this);

    auto open = [this](const Movie &movie) {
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
    if (repository && repository->repository()) {
        const ApiService api = repository->repository()->apiService();
        auto banner = [api](const QString &path) { return api.bannerUrl(path); };
        m_featured->setUrlBuilder(banner);
        for (HubRowModel *row : std::as_const(m_rows))
            row->setUrlBuilder(banner);
    }
    emit repositoryChanged();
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
    m_complete = true;
    if (m_shown)
        _startLoad();
}

QString MediaHubScreen::introTitle() const
{
    switch (m_mode) {
    case MediaHubMode::Movies:
        return QStringLiteral("Movies");
    case MediaHubMode::TvShows:
        return QStringLiteral("TV Shows");
    case MediaHubMode::All:
        break;
    }
    return {};
}

QString MediaHubScreen::introSubtitle() const
{
    switch (m_mode) {
    case MediaHubMode::Movies:
        return QStringLiteral("Browse movie picks, new arrivals, and genre collections.");
    case MediaHubMode::TvShows:
        return QStringLiteral("Browse top shows, fresh additions, and genre collections.");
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
    const MediaHubMode mode = m_mode;
    // The rows already shown stay while the new answer is on its way; a
    // message gives way to the progress indicator until that answer.
    if (!m_hasSections)
        _setState(true, {}, false);

    QList<Movie> movies;
    bool failed = false;
    try {
        movies = co_await repository->getMovies();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;

    if (failed) {
        _setState(false, tr("Unable to load movies right now."), false);
    } else {
        if (m_repository)
            m_repository->reportCatalogue(movies);

        // A failed history read leaves "Continue Watching" out.
        QStringList historyKeys;
        try {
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

        if (!sections) {
            _setState(false, tr("Unable to load movies right now."), false);
        } else if (sections->rows.isEmpty()) {
            for (HubRowModel *row : std::as_const(m_rows))
                row->setRows({}, {});
            m_featured->setRows({}, {});
            _setState(false, tr("No content available right now."), false);
        } else {
            m_featured->setRows(movies, std::move(sections->featured));
            m_rows.at(0)->setRows(movies, std::move(sections->continueWatching));
            for (qsizetype i = 0; i < sections->rows.size(); ++i)
                m_rows.at(i + 1)->setRows(movies, std::move(sections->rows[i]));
            _setState(false, {}, true);
        }
        traceStartup("catalogue-shown");
    }

    m_running = false;
    emit settled();
    if (m_again && m_shown)
        _startLoad();
}

// --- Selection -------------------------------------------------------------

TitleRows MediaHubScreen::_filterByMode(const QList<Movie> &catalogue, MediaHubMode mode)
{
    TitleRows rows;
    rows.reserve(catalogue.size());
    for (int i = 0; i < catalogue.size(); ++i) {
        const bool isTv = catalogue.at(i).isTv;
        if (mode == MediaHubMode::All || (mode == MediaHubMode::TvShows) == isTv)
            rows << i;
    }
    return rows;
}

TitleRows MediaHubScreen::_pickFeatured(const QList<Movie> &catalogue, const TitleRows &list)
{
    TitleRows picked;
    QSet<qsizetype> pickedAt;
    for (qsizetype at = 0; at < list.size() && picked.size() < kFeatured; ++at) {
        if (featuredNames().contains(catalogue.at(list.at(at)).name.toLower().trimmed())) {
            picked << list.at(at);
            pickedAt.insert(at);
        }
    }
    if (picked.size() >= kFeatured)
        return picked;

    // The most viewed of the others, as a stable sort by views would give
    // them, without sorting the whole list.
    std::vector<qsizetype> others;
    others.reserve(size_t(list.size()));
    for (qsizetype at = 0; at < list.size(); ++at) {
        if (!pickedAt.contains(at))
            others.push_back(at);
    }
    const size_t wanted = std::min(others.size(), size_t(kFeatured - picked.size()));
    std::partial_sort(others.begin(), others.begin() + qsizetype(wanted), others.end(),
                      [&](qsizetype a, qsizetype b) {
                          const qint64 va = catalogue.at(list.at(a)).views;
                          const qint64 vb = catalogue.at(list.at(b)).views;
                          return va != vb ? va > vb : a < b;
                      });
    for (size_t i = 0; i < wanted; ++i)
        picked << list.at(others[i]);
    return picked;
}

TitleRows MediaHubScreen::_sortedByViews(const QList<Movie> &catalogue, TitleRows list)
{
    return sortedDescending(catalogue, std::move(list), [](const Movie &m) { return m.views; });
}

TitleRows MediaHubScreen::_sortedByRating(const QList<Movie> &catalogue, TitleRows list)
{
    return sortedDescending(catalogue, std::move(list), ratingKey);
}

TitleRows MediaHubScreen::_sortedByNewArrival(const QList<Movie> &catalogue, TitleRows list)
{
    return sortedDescending(catalogue, std::move(list), [](const Movie &m) { return m.createdAt; });
}

TitleRows MediaHubScreen::_byGenres(const QList<Movie> &catalogue, const TitleRows &list,
                                    const QStringList &words)
{
    QString text;
    return matching(list, words, false, [&](int row) -> const QString & {
        return text = catalogue.at(row).info.toLower();
    });
}

TitleRows MediaHubScreen::_byMovieType(const QList<Movie> &catalogue, const TitleRows &list,
                                       const QStringList &words)
{
    QString text;
    return matching(list, words, true, [&](int row) -> const QString & {
        return text = catalogue.at(row).movieType.toLower();
    });
}

TitleRows MediaHubScreen::_matchHistory(const QList<Movie> &catalogue, const TitleRows &shown,
                                        const QStringList &historyKeys)
{
    if (historyKeys.isEmpty())
        return {};
    // One pass over the page's titles finds the first title of every key.
    QHash<QString, int> firstOf;
    for (const QString &key : historyKeys)
        firstOf.insert(key, -1);
    qsizetype missing = firstOf.size();
    for (int row : shown) {
        if (missing == 0)
            break;
        auto it = firstOf.find(catalogue.at(row).keyId);
        if (it != firstOf.end() && it.value() < 0) {
            it.value() = row;
            --missing;
        }
    }
    TitleRows rows;
    for (const QString &key : historyKeys) {
        const int row = firstOf.value(key, -1);
        if (row >= 0)
            rows << row;
    }
    return rows;
}

HubSections MediaHubScreen::_buildSections(const QList<Movie> &catalogue, MediaHubMode mode,
                                           const QStringList &historyKeys)
{
    HubSections sections;
    const TitleRows shown = _filterByMode(catalogue, mode);
    if (shown.isEmpty())
        return sections;

    sections.featured = _pickFeatured(catalogue, shown);
    sections.continueWatching = _matchHistory(catalogue, shown, historyKeys);
    // As _byGenres and _byMovieType, with every text lower-cased once for
    // all the rows.
    const QList<QString> info =
        lowerCased(catalogue, shown, [](const Movie &m) -> const QString & { return m.info; });
    const QList<QString> types =
        lowerCased(catalogue, shown, [](const Movie &m) -> const QString & { return m.movieType; });
    const TitleRows byRating = _sortedByRating(catalogue, shown);
    for (const Section &section : sectionTable()) {
        TitleRows rows;
        switch (section.rule) {
        case Rule::ByViews:
            rows = _sortedByViews(catalogue, shown);
            break;
        case Rule::TopRated:
            rows = byRating.mid(0, kTopPicks);
            break;
        case Rule::NewArrivals:
            rows = _sortedByNewArrival(catalogue, shown);
            break;
        case Rule::BestTvShows:
            // In mode all the page's titles are the full list: its shows by
            // rating are those of the rating order.
            if (mode == MediaHubMode::All) {
                for (int row : byRating) {
                    if (catalogue.at(row).isTv)
                        rows << row;
                }
            }
            break;
        case Rule::Genres:
            rows = matching(shown, section.words, false,
                            [&](int row) -> const QString & { return info.at(row); });
            break;
        case Rule::MovieTypes:
            rows = matching(shown, section.words, true,
                            [&](int row) -> const QString & { return types.at(row); });
            break;
        }
        sections.rows << std::move(rows);
    }
    return sections;
}

} // namespace kivelo
