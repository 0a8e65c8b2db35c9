// What the hub shows: the fixed section table and how each section picks and
// orders its titles from the catalogue. Pure functions of the catalogue, run
// on a worker thread by the page.
#include "screens/browse/media_hub_screen.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace kivelo {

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
    // The titles stay English here (tests and the selection name them); the
    // page shows them through tr().
    using R = Rule;
    static const QList<Section> table{
        {QStringLiteral(QT_TR_NOOP("Trending Now")), R::ByViews, {}},
        {QStringLiteral(QT_TR_NOOP("Top 10 Picks")), R::TopRated, {}, true},
        {QStringLiteral(QT_TR_NOOP("New Arrivals")), R::NewArrivals, {}},
        {QStringLiteral(QT_TR_NOOP("Best TV Shows")), R::BestTvShows, {}, false, true},
        {QStringLiteral(QT_TR_NOOP("K-Dramas")), R::Genres, {"korean", "k-drama", "kdrama"}},
        {QStringLiteral(QT_TR_NOOP("Anime Spotlight")), R::Genres, {"anime"}},
        {QStringLiteral(QT_TR_NOOP("Hindi & Tamil")), R::MovieTypes, {"hindi", "tamil"}},
        {QStringLiteral(QT_TR_NOOP("Punjabi Picks")), R::MovieTypes, {"punjabi"}},
        {QStringLiteral(QT_TR_NOOP("Adults Only")), R::MovieTypes, {"adult"}},
        {QStringLiteral(QT_TR_NOOP("Action & Adventure")), R::Genres, {"action", "adventure"}},
        {QStringLiteral(QT_TR_NOOP("Crime & Drama")), R::Genres, {"crime", "drama"}},
        {QStringLiteral(QT_TR_NOOP("Drama & Fantasy")), R::Genres, {"drama", "fantasy"}},
        {QStringLiteral(QT_TR_NOOP("Sci-Fi & Mystery")),
         R::Genres,
         {"sci-fi", "science fiction", "mystery"}},
        {QStringLiteral(QT_TR_NOOP("Thriller & Horror")), R::Genres, {"thriller", "horror"}},
        {QStringLiteral(QT_TR_NOOP("Romance & Music")), R::Genres, {"romance", "music"}},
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
