// The media hub's selection: which titles each section shows and in which
// order, and the row models that carry them to the views.
#include "screens/browse/hub_row_model.h"
#include "screens/browse/media_hub_screen.h"
#include "support/model_tester_collector.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

// The fields are in the order that brace lists fill them: name, isTv, info, type, views, rating,
// createdAt. Defaults let a list stop early, so {"b"} is a movie with empty info and type and zero
// numbers.
struct T
{
    const char *name;
    bool isTv = false;
    const char *info = "";
    const char *type = "";
    qint64 views = 0;
    double rating = 0;
    qint64 createdAt = 0;
};

// Keys are "key-0", "key-1" and so on in list order. The counter restarts for each call, so titles
// added through separate calls all get "key-0".
QList<Movie> catalogue(std::initializer_list<T> titles)
{
    QList<Movie> out;
    int i = 0;
    for (const T &t : titles) {
        Movie m;
        m.name = QString::fromUtf8(t.name);
        m.keyId = QStringLiteral("key-%1").arg(i++);
        m.isTv = t.isTv;
        m.info = QString::fromUtf8(t.info);
        m.movieType = QString::fromUtf8(t.type);
        m.views = t.views;
        m.rating = t.rating;
        m.createdAt = t.createdAt;
        out << m;
    }
    return out;
}

// Every row of the catalogue, in catalogue order, as FilterByModeKeepsCatalogueOrder checks for
// the All mode.
TitleRows all(const QList<Movie> &c)
{
    return MediaHubScreen::_filterByMode(c, MediaHubMode::All);
}

// Rows are positions into c, so they are turned into names by position.
QStringList names(const QList<Movie> &c, const TitleRows &rows)
{
    QStringList out;
    for (int row : rows)
        out << c.at(row).name;
    return out;
}

// A section's rows sit at the same index in s.rows as its title in sectionTable. An empty rows
// list (as on a page with no titles) gives every section as empty, and an unknown title records a
// non-fatal failure.
QStringList section(const QList<Movie> &c, const HubSections &s, const QString &title)
{
    const auto &table = MediaHubScreen::sectionTable();
    for (qsizetype i = 0; i < table.size(); ++i) {
        if (table.at(i).title == title)
            return s.rows.isEmpty() ? QStringList() : names(c, s.rows.at(i));
    }
    ADD_FAILURE() << "no section " << title.toStdString();
    return {};
}

} // namespace

TEST(MediaHubSections, TableInTheHubsOrder)
{
    QStringList titles;
    for (const auto &s : MediaHubScreen::sectionTable())
        titles << s.title;
    EXPECT_EQ(titles,
              (QStringList{"Trending Now", "Top 10 Picks", "New Arrivals", "Best TV Shows",
                           "K-Dramas", "Anime Spotlight", "Hindi & Tamil", "Punjabi Picks",
                           "Adults Only", "Action & Adventure", "Crime & Drama", "Drama & Fantasy",
                           "Sci-Fi & Mystery", "Thriller & Horror", "Romance & Music"}));
    // The mode texts are plain strings naming the enum values, and they are used to label failures
    // in the tests below.
    EXPECT_EQ(mediaHubModeText(MediaHubMode::All), "MediaHubMode.all");
    EXPECT_EQ(mediaHubModeText(MediaHubMode::Movies), "MediaHubMode.movies");
    EXPECT_EQ(mediaHubModeText(MediaHubMode::TvShows), "MediaHubMode.tvShows");
}

TEST(MediaHubSelection, FilterByModeKeepsCatalogueOrder)
{
    // Odd-looking flags alternate, with a and c as shows and b and d as movies, so each filter
    // must keep the relative order.
    const auto c = catalogue({{"a", true}, {"b"}, {"c", true}, {"d"}});
    const struct
    {
        MediaHubMode mode;
        QStringList expected;
    } cases[] = {
        {MediaHubMode::All, {"a", "b", "c", "d"}},
        {MediaHubMode::Movies, {"b", "d"}},
        {MediaHubMode::TvShows, {"a", "c"}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(names(c, MediaHubScreen::_filterByMode(c, k.mode)), k.expected)
            << mediaHubModeText(k.mode).toStdString();
}

TEST(MediaHubSelection, SortsByTheirKeyHighestFirst)
{
    // Views are 5, 50, 1, 50, so the order is b, d (tied, kept in input order), a, c. Ratings of
    // 7.25, 7.5, 9.0, 7.05 give c, b, a, d. createdAt values of 300, 100, 200, 400 give d, a, c,
    // b.
    const auto c = catalogue({{"a", false, "", "", 5, 7.25, 300},
                              {"b", false, "", "", 50, 7.5, 100},
                              {"c", false, "", "", 1, 9.0, 200},
                              {"d", false, "", "", 50, 7.05, 400}});
    const TitleRows input = all(c);
    // Equal views keep their order (a stable sort).
    EXPECT_EQ(names(c, MediaHubScreen::_sortedByViews(c, input)),
              (QStringList{"b", "d", "a", "c"}));
    EXPECT_EQ(names(c, MediaHubScreen::_sortedByRating(c, input)),
              (QStringList{"c", "b", "a", "d"}));
    EXPECT_EQ(names(c, MediaHubScreen::_sortedByNewArrival(c, input)),
              (QStringList{"d", "a", "c", "b"}));
    // The sorts return new lists; the rows passed in stay 0 to 3.
    EXPECT_EQ(input, (TitleRows{0, 1, 2, 3})) << "the input list changed";
}

TEST(MediaHubSelection, ByGenresMatchesWordsAnywhereInTheInfo)
{
    // Words are matched as case-insensitive substrings of info: "upper" matches "action" through
    // "ACTION", and "musical" matches "music". "kdrama" matches nothing, because the text says
    // "K-Drama". Results keep catalogue order, each title once.
    const auto c = catalogue({{"action-adventure", false, "Action/Adventure"},
                              {"kdrama", false, "K-Drama/Romance"},
                              {"musical", false, "Musical"},
                              {"korean", false, "Korean Drama"},
                              {"upper", false, "ACTION"},
                              {"none", false, "Comedy"},
                              {"empty", false, ""}});
    const struct
    {
        QStringList words;
        QStringList expected;
    } cases[] = {
        // Listed once although both words match.
        {{"action", "adventure"}, {"action-adventure", "upper"}},
        // The text is not split into genres: a word inside another matches.
        {{"drama"}, {"kdrama", "korean"}},
        {{"music"}, {"musical"}},
        {{"KOREAN", "k-drama", "kdrama"}, {"kdrama", "korean"}},
        {{"thriller"}, {}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(names(c, MediaHubScreen::_byGenres(c, all(c), k.words)), k.expected)
            << k.words.join(',').toStdString();
}

TEST(MediaHubSelection, ByMovieTypeIsExactAndUntrimmed)
{
    // Matching compares the whole type, ignoring case, with no trimming: "Hindi" and "HINDI" match
    // "hindi", but "hindi dubbed", " hindi" and "hindi " do not. An empty type matches no word.
    const auto c = catalogue({{"hindi", false, "", "Hindi"},
                              {"HINDI", false, "", "HINDI"},
                              {"dubbed", false, "", "hindi dubbed"},
                              {"leading space", false, "", " hindi"},
                              {"trailing space", false, "", "hindi "},
                              {"tamil", false, "", "tamil"},
                              {"adult", false, "", "Adult"},
                              {"none", false, "", ""}});
    const struct
    {
        QStringList words;
        QStringList expected;
    } cases[] = {
        {{"hindi", "tamil"}, {"hindi", "HINDI", "tamil"}},
        {{"adult"}, {"adult"}},
        {{"punjabi"}, {}},
    };
    for (const auto &k : cases)
        EXPECT_EQ(names(c, MediaHubScreen::_byMovieType(c, all(c), k.words)), k.expected)
            << k.words.join(',').toStdString();
}

TEST(MediaHubSelection, FeaturedNamesFirstThenTheMostViewed)
{
    const char *const featured[] = {
        "Stranger Things", "Mirzapur",    "Money Heist", "Game of Thrones", "Dark",
        "Peaky Blinders",  "The Witcher", "Thor",        "Lock & Key",      "  dark  ",
        "STRANGER THINGS", "thor"};
    // Twelve titles with featured names among others: the first ten of them.
    QList<Movie> twelve = catalogue({{"popular", false, "", "", 1000}});
    for (const char *name : featured)
        twelve << catalogue({{name}}).constFirst();
    const auto picked = names(twelve, MediaHubScreen::_pickFeatured(twelve, all(twelve)));
    EXPECT_EQ(picked.size(), 10);
    EXPECT_EQ(picked.first(), "Stranger Things");
    EXPECT_EQ(picked.last(), "  dark  ");
    EXPECT_FALSE(picked.contains("popular"));

    // Three: those first, then the seven most viewed of the others.
    const auto three = catalogue({{"v1", false, "", "", 1},
                                  {" Dark", false, "", "", 0},
                                  {"v9", false, "", "", 9},
                                  {"Dark Matter", false, "", "", 5},
                                  {"MONEY HEIST", true, "", "", 0},
                                  {"v7", false, "", "", 7},
                                  {"v8", false, "", "", 8},
                                  {"the witcher\t", true, "", "", 100},
                                  {"v3", false, "", "", 3},
                                  {"v4", false, "", "", 4},
                                  {"v2", false, "", "", 2},
                                  {"v0", false, "", "", 0}});
    EXPECT_EQ(names(three, MediaHubScreen::_pickFeatured(three, all(three))),
              (QStringList{" Dark", "MONEY HEIST", "the witcher\t", "v9", "v8", "v7", "Dark Matter",
                           "v4", "v3", "v2"}));

    // With fewer than ten titles every title is picked, and an empty catalogue gives an empty
    // list.
    const auto few = catalogue({{"only", false, "", "", 3}});
    EXPECT_EQ(names(few, MediaHubScreen::_pickFeatured(few, all(few))), QStringList{"only"});
    EXPECT_TRUE(MediaHubScreen::_pickFeatured({}, {}).isEmpty());
}

TEST(MediaHubSelection, ContinueWatchingFollowsTheHistoryWithinTheMode)
{
    const auto c = catalogue({{"movie a"}, {"show b", true}, {"movie c"}, {"show d", true}});
    // History order sets the result order. "gone" matches no key and is skipped, and titles
    // outside the mode are dropped, so in TvShows mode the keys of two movies give nothing.
    const QStringList history{"key-2", "gone", "key-1", "key-0"};
    const struct
    {
        MediaHubMode mode;
        QStringList keys;
        QStringList expected;
    } cases[] = {
        {MediaHubMode::All, history, {"movie c", "show b", "movie a"}},
        {MediaHubMode::Movies, history, {"movie c", "movie a"}},
        {MediaHubMode::TvShows, history, {"show b"}},
        {MediaHubMode::TvShows, {"key-0", "key-2"}, {}},
        {MediaHubMode::All, {}, {}},
    };
    for (const auto &k : cases) {
        const auto shown = MediaHubScreen::_filterByMode(c, k.mode);
        EXPECT_EQ(names(c, MediaHubScreen::_matchHistory(c, shown, k.keys)), k.expected)
            << mediaHubModeText(k.mode).toStdString() << " " << k.keys.join(',').toStdString();
    }
}

TEST(MediaHubSections, OnlyMoviesLeaveTheShowRowsOut)
{
    // With only movies, "Best TV Shows" is empty; m2 leads "Trending Now" with 9 views to 3 and
    // "New Arrivals" with createdAt 2 to 1.
    const auto c =
        catalogue({{"m1", false, "Action", "", 3, 6.0, 1}, {"m2", false, "Drama", "", 9, 8.0, 2}});
    const HubSections home = MediaHubScreen::_buildSections(c, MediaHubMode::All, {});
    EXPECT_TRUE(section(c, home, "Best TV Shows").isEmpty());
    EXPECT_EQ(section(c, home, "Trending Now"), (QStringList{"m2", "m1"}));
    // Fewer than ten titles: fewer than ten picks.
    EXPECT_EQ(section(c, home, "Top 10 Picks"), (QStringList{"m2", "m1"}));
    EXPECT_EQ(section(c, home, "New Arrivals"), (QStringList{"m2", "m1"}));

    // A mode with no titles gives no section rows at all, rather than one empty list per section,
    // along with empty featured and history rows.
    const HubSections tv = MediaHubScreen::_buildSections(c, MediaHubMode::TvShows, {"key-0"});
    EXPECT_TRUE(tv.rows.isEmpty()) << "the TV page shows its empty message";
    EXPECT_TRUE(tv.featured.isEmpty());
    EXPECT_TRUE(tv.continueWatching.isEmpty());
}

TEST(MediaHubSections, EveryRowOfAPageKeepsToItsMode)
{
    QList<Movie> c;
    for (int i = 0; i < 30; ++i) {
        // Odd i are shows, so each mode keeps 15 titles. Every info names each genre word, and i
        // divisible by 3 gets "adult", while the rest get "hindi".
        c << catalogue({{"x", i % 2 == 1, "Korean Drama/Action/Anime/Romance/Thriller/Sci-Fi",
                         i % 3 ? "hindi" : "adult", i, double(i % 10), i}})
                 .constFirst();
        c.last().name = QStringLiteral("%1 %2").arg(i % 2 ? "show" : "movie").arg(i);
        c.last().keyId = QStringLiteral("k%1").arg(i);
    }
    const QStringList history{"k1", "k2", "k3", "k4"};
    for (const MediaHubMode mode : {MediaHubMode::Movies, MediaHubMode::TvShows}) {
        const HubSections s = MediaHubScreen::_buildSections(c, mode, history);
        const bool wantTv = mode == MediaHubMode::TvShows;
        ASSERT_EQ(s.rows.size(), MediaHubScreen::sectionTable().size());
        QList<TitleRows> everyRow = s.rows;
        everyRow << s.featured << s.continueWatching;
        for (const TitleRows &rows : everyRow) {
            for (int row : rows)
                EXPECT_EQ(c.at(row).isTv, wantTv) << c.at(row).name.toStdString();
        }
        EXPECT_TRUE(section(c, s, "Best TV Shows").isEmpty());
        // The history k1 to k4 holds two titles of each mode: k2 and k4 are movies, k1 and k3 are
        // shows.
        EXPECT_EQ(s.continueWatching.size(), 2);
        EXPECT_EQ(section(c, s, "Top 10 Picks").size(), 10);
        // No size limit on the other rows.
        EXPECT_EQ(section(c, s, "Trending Now").size(), 15);
        // Hindi titles per mode number 10: among the 15 even i, 0, 6, 12, 18 and 24 are "adult",
        // and the odd i likewise leave out 3, 9, 15, 21 and 27.
        EXPECT_EQ(section(c, s, "Hindi & Tamil").size(), 10);
    }
    const HubSections home = MediaHubScreen::_buildSections(c, MediaHubMode::All, history);
    EXPECT_EQ(section(c, home, "Best TV Shows").size(), 15);
    // A Korean drama is in every row that one of its words names.
    for (const char *title :
         {"K-Dramas", "Crime & Drama", "Drama & Fantasy", "Anime Spotlight", "Action & Adventure",
          "Romance & Music", "Thriller & Horror", "Sci-Fi & Mystery"})
        EXPECT_EQ(section(c, home, QString::fromUtf8(title)).size(), 30) << title;
}

// --- The row model ------------------------------------------------------------

namespace {

// The clock value is fixed in milliseconds, and one day is 24 × 60 × 60 × 1000 ms, so ages of
// titles can be set exactly.
constexpr qint64 kNow = 1'700'000'000'000;
constexpr qint64 kDay = 86'400'000;

} // namespace

TEST(HubRowModel, FactsLineKeepsEverySeparator)
{
    const struct
    {
        const char *year, *duration, *info, *expected;
    } cases[] = {
        {"2021", "2h 10m", "Action/Thriller", "2021 | 2h 10m | Action | Thriller"},
        {"2021", "", "Action", "2021 |  | Action"},
        {"", "", "", " |  | "},
        {"1999", "90m", " Drama / Crime ", "1999 | 90m |  Drama  |  Crime "},
    };
    for (const auto &k : cases) {
        Movie m;
        m.year = QString::fromUtf8(k.year);
        m.duration = QString::fromUtf8(k.duration);
        m.info = QString::fromUtf8(k.info);
        EXPECT_EQ(HubRowModel::factsOf(m), QString::fromUtf8(k.expected));
    }
}

TEST(HubRowModel, RowsArePositionsIntoOneSharedList)
{
    auto c = catalogue({{"old", false, "", "", 0, 0, kNow - 11 * kDay},
                        {"new", false, "", "", 0, 0, kNow - kDay},
                        {"third"}});
    // Keys without a time stamp: the recency comes from createdAt.
    for (Movie &m : c)
        m.keyId = m.name;
    c[0].banner = QStringLiteral("/old.jpg");
    HubRowModel model(QStringLiteral("Top 10 Picks"), true);
    test::ModelTesterCollector tester(&model);
    // The URL builder prepends its prefix to the banner path, and the clock pins "now" to kNow so
    // that recency cannot drift.
    model.setUrlBuilder([](const QString &p) { return QStringLiteral("https://img") + p; });
    model.setClock([] { return kNow; });

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy counts(&model, &HubRowModel::countChanged);
    EXPECT_TRUE(model.setRows(c, {0, 1}));
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(counts.count(), 1);
    auto at = [&](int row, int role) { return model.index(row).data(role); };
    EXPECT_EQ(at(0, HubRowModel::NameRole).toString(), "old");
    // The rank is 1-based and given as text.
    EXPECT_EQ(at(0, HubRowModel::RankRole).toString(), "1");
    EXPECT_EQ(at(1, HubRowModel::RankRole).toString(), "2");
    EXPECT_EQ(at(0, HubRowModel::BannerUrlRole).toString(), "https://img/old.jpg");
    EXPECT_FALSE(at(0, HubRowModel::RecentlyAddedRole).toBool());
    EXPECT_TRUE(at(1, HubRowModel::RecentlyAddedRole).toBool());
    EXPECT_EQ(at(1, HubRowModel::UpperNameRole).toString(), "NEW");
    EXPECT_EQ(at(1, HubRowModel::MovieRole).value<Movie>(), c.at(1));

    // The same positions of the same list change nothing: the views keep
    // their places. Another list or other positions change the rows in
    // place, never by a reset that would make every card again.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // false means nothing changed: the same list with the same positions sends no dataChanged.
    EXPECT_FALSE(model.setRows(c, {0, 1}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(model.setRows(c, {2}));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.movieAt(0).name, "third");
    QList<Movie> copy = c;
    // detach gives the copy its own data, so the model sees a different list even though the
    // positions are unchanged.
    copy.detach();
    copy[2].name = QStringLiteral("third, renamed");
    EXPECT_TRUE(model.setRows(copy, {2}));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.index(0).data(HubRowModel::NameRole).toString(), "third, renamed");
    EXPECT_EQ(resets.count(), 0);

    QSignalSpy opened(&model, &HubRowModel::openRequested);
    // Only a row in range emits openRequested; 5 and -1 emit nothing, so exactly one request
    // carries the renamed movie.
    model.open(0);
    model.open(5);
    model.open(-1);
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<Movie>().name, "third, renamed");
}
