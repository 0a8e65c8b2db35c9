// The detail page's rules: the play label, stars, episode keys and where play
// starts, the related ranking, the genre chip, addresses and the details grid.
#include "screens/detail/detail_rules.h"
#include "screens/detail/detail_screen.h"

#include <gtest/gtest.h>
#include <limits>

using namespace kivelo;

namespace {

// Builds a catalogue title from its name and genre text. The key is the name lower-cased with
// spaces turned into hyphens, so "One X low" gets "one-x-low", and titles with different names in
// one table always get different keys.
Movie titled(const QString &name, const QString &info, bool isTv = false, double rating = 0,
             qint64 views = 0, const QString &type = QStringLiteral("X"))
{
    Movie m;
    m.name = name;
    m.keyId = name.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    m.info = info;
    m.isTv = isTv;
    m.rating = rating;
    m.views = views;
    m.movieType = type;
    return m;
}

// Maps the rows returned by the ranking back to names, keeping their order, so a failing
// comparison prints readable titles instead of numbers.
QStringList namesAt(const QList<Movie> &catalogue, const QList<int> &rows)
{
    QStringList names;
    for (int row : rows)
        names << catalogue.at(row).name;
    return names;
}

} // namespace

TEST(DetailRules, PlayLabel)
{
    Movie movie = titled(QStringLiteral("Film"), QString());
    Movie show = titled(QStringLiteral("Show"), QString(), true);
    const TvSeason two{QStringLiteral("Season 2"), 2};
    using R = detail_rules::Resume;
    // Each row gives the title, the stored resume point as (season, episode), the selected season,
    // whether that season's episode list is empty, and the label expected.
    const struct
    {
        const Movie *title;
        std::optional<R> resume;
        std::optional<TvSeason> season;
        bool episodesEmpty;
        const char *label;
    } cases[] = {
        {&movie, R{1, 3}, two, false, "Play"},
        {&show, R{1, 3}, std::nullopt, true, "Resume S01:Ep03"},
        {&show, R{12, 123}, two, false, "Resume S12:Ep123"},
        {&show, std::nullopt, std::nullopt, false, "Play"},
        {&show, std::nullopt, two, true, "Play"},
        // Always ":Ep01", whatever episode stands first.
        {&show, std::nullopt, two, false, "Play S02:Ep01"},
    };
    // A movie always reads "Play", whatever resume point exists. For a show, a resume point wins
    // even with no season or episodes. "Play Sxx:Ep01" needs both a selected season and a
    // non-empty list.
    for (const auto &c : cases) {
        EXPECT_EQ(detail_rules::_playLabel(*c.title, c.resume, c.season, c.episodesEmpty),
                  QString::fromUtf8(c.label));
    }
    // _two pads to at least two digits and never cuts: 7 gives "07" and 123 stays "123", which is
    // why the label "Resume S12:Ep123" keeps three digits.
    EXPECT_EQ(detail_rules::_two(7), "07");
    EXPECT_EQ(detail_rules::_two(0), "00");
    EXPECT_EQ(detail_rules::_two(123), "123");
}

TEST(DetailRules, StarsAreTheUnscaledRatingRoundedAndClamped)
{
    // Stars round half away from zero and are clamped to 0..5: 2.5 gives 3, 3.5 gives 4, 7.3
    // rounds to 7 and is clamped to 5, and -2.5 is clamped to 0. The chip shows the raw rating
    // with one decimal, so 4.49 reads "4.5" while filling only 4 stars.
    const struct
    {
        double rating;
        int stars;
        const char *chip;
    } cases[] = {
        {7.3, 5, "\u2605 7.3"},  {2.5, 3, "\u2605 2.5"}, {0.4, 0, "\u2605 0.4"},
        {0, 0, "\u2605 0.0"},    {3.5, 4, "\u2605 3.5"}, {-2.5, 0, "\u2605 -2.5"},
        {4.49, 4, "\u2605 4.5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(detail_rules::_filledStars(c.rating), c.stars) << c.rating;
        EXPECT_EQ(detail_rules::_ratingChip(c.rating), QString::fromUtf8(c.chip));
    }
    // A NaN rating must still give no stars.
    EXPECT_EQ(detail_rules::_filledStars(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(DetailRules, EpisodeDatabaseKeysInOrder)
{
    // Keys come in the order they are tried: the title's key, its season key, then the season key
    // with the "brisvane-" prefix. Empty keys and repeats are left out, and a season key that
    // already carries the prefix is not prefixed again. Two empty keys give an empty list.
    const struct
    {
        const char *key, *season;
        QStringList keys;
    } cases[] = {
        {"K", "S", {"K", "S", "brisvane-S"}},
        {"K", "", {"K"}},
        {"K", "K", {"K"}},
        {"K", "brisvane-S", {"K", "brisvane-S"}},
        {"", "S", {"S", "brisvane-S"}},
        {"", "", {}},
    };
    for (const auto &c : cases) {
        Movie m;
        m.keyId = QString::fromLatin1(c.key);
        m.seasonKey = QString::fromLatin1(c.season);
        EXPECT_EQ(detail_rules::_firebaseKeysForMovie(m), c.keys) << c.key << "/" << c.season;
    }
}

TEST(DetailRules, PlayStartsAtTheStoredSeasonAndEpisode)
{
    // Two entries share season number 2, so the test can see that the first one in list order is
    // chosen.
    const QList<TvSeason> seasons = {{QStringLiteral("Specials"), 0},
                                     {QStringLiteral("One"), 1},
                                     {QStringLiteral("Two"), 2},
                                     {QStringLiteral("Two again"), 2}};
    const struct
    {
        int season;
        const char *name;
    } seasonCases[] = {{1, "One"}, {2, "Two"}, {0, "Specials"}, {7, "Specials"}, {-1, "Specials"}};
    // A stored season number picks the first season with that number. A number not in the list,
    // such as 7 or -1, falls back to the first entry, which here is also season 0.
    for (const auto &c : seasonCases) {
        EXPECT_EQ(detail_rules::resumeSeason(seasons, {c.season, 1}).name,
                  QString::fromLatin1(c.name))
            << c.season;
    }

    // Episode numbers of the list count from 0, stored progress from 1.
    QList<TvEpisode> episodes;
    for (int n : {0, 1, 2, 2}) {
        TvEpisode e;
        e.id = 100 + episodes.size();
        e.episodeNumber = n;
        episodes.append(e);
    }
    const struct
    {
        std::optional<int> stored;
        qint64 id;
    } episodeCases[] = {{std::nullopt, 100}, {1, 100}, {2, 101}, {3, 102}, {9, 100}, {0, 100}};
    // Stored episode n looks for list number n-1 and takes the first match, so stored 3 looks for
    // 2 and gets id 102, not 103. No stored value, 0, or a number past the list (9) all fall back
    // to the first episode, id 100.
    for (const auto &c : episodeCases)
        EXPECT_EQ(detail_rules::episodeToPlay(episodes, c.stored).id, c.id)
            << c.stored.value_or(-1);
}

TEST(DetailRules, DownloadNoticeNamesTheTitleOnlyWhenItStarted)
{
    // A task id means the download started, so the notice quotes the title. Without one, the
    // notice names no title.
    EXPECT_EQ(detail_rules::downloadNotice(QStringLiteral("task-1"), QStringLiteral("Thor")),
              "Downloading \"Thor\"");
    EXPECT_EQ(detail_rules::downloadNotice(std::nullopt, QStringLiteral("Thor")),
              "Unable to start download.");
}

TEST(DetailRules, PersonPagesUseOnlyTheSlug)
{
    // The slug is lower-cased, each run of other characters becomes one hyphen, and hyphens at the
    // ends are trimmed. An accented letter becomes a hyphen, leading spaces and dashes vanish, and
    // dots and slashes never reach the path.
    const struct
    {
        const char *name, *slug;
    } cases[] = {
        {"Mara Quill-Stone", "mara-quill-stone"},
        {"Ren\u00e9e Vos", "ren-e-vos"},
        {"  --Ana  Lu!! ", "ana-lu"},
        {"&/?#", ""},
        {"../../etc", "etc"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detail_rules::_slugifyName(QString::fromUtf8(c.name)), c.slug) << c.name;
    const QString base = QStringLiteral("https://www.themoviedb.org");
    // The address is base + "/person/" + id + "-" + slug. An empty slug still leaves "7-", while
    // an id of 0 or below gives an empty string, meaning no page.
    EXPECT_EQ(detail_rules::personPageUrl(base, 42, QStringLiteral("Ana Lu")),
              "https://www.themoviedb.org/person/42-ana-lu");
    EXPECT_EQ(detail_rules::personPageUrl(base, 7, QStringLiteral("?#")),
              "https://www.themoviedb.org/person/7-");
    EXPECT_EQ(detail_rules::personPageUrl(base, 0, QStringLiteral("Ana")), QString());
    EXPECT_EQ(detail_rules::personPageUrl(base, -3, QStringLiteral("Ana")), QString());
}

TEST(DetailRules, TrailerIdIsAQueryValue)
{
    const QString base = QStringLiteral("https://www.youtube.com");
    EXPECT_EQ(detail_rules::trailerUrl(base, QStringLiteral("dQw4w9WgXcQ")).toString(),
              "https://www.youtube.com/watch?v=dQw4w9WgXcQ");
    // Characters that could end the value or start a fragment are percent-encoded inside v=, so
    // the host, path and fragment stay as built.
    const QUrl odd = detail_rules::trailerUrl(base, QStringLiteral("a&b=c#/../x y"));
    EXPECT_EQ(odd.host(), "www.youtube.com");
    EXPECT_EQ(odd.path(), "/watch");
    EXPECT_EQ(odd.fragment(), QString());
    EXPECT_EQ(odd.query(QUrl::FullyEncoded), "v=a%26b%3Dc%23%2F..%2Fx%20y");
}

TEST(DetailRules, RelatedTitlesRankedBySharedGenres)
{
    // "Self" is both the page's title and row 0 of the catalogue, which checks that a title is
    // never related to itself.
    const Movie movie = titled(QStringLiteral("Self"), QStringLiteral("Action/Thriller"));
    const QList<Movie> catalogue = {
        movie,
        titled(QStringLiteral("Both X"), QStringLiteral("Thriller/ Action"), false, 5.0),
        titled(QStringLiteral("One X"), QStringLiteral("Action/Comedy"), false, 9.0),
        titled(QStringLiteral("One Y"), QStringLiteral("action"), false, 9.5, 0, "Y"),
        titled(QStringLiteral("Show"), QStringLiteral("Action/Thriller"), true, 9.9),
        titled(QStringLiteral("None"), QStringLiteral("Drama"), false, 9.9),
        titled(QStringLiteral("Dramas"), QStringLiteral("Actions/Thrillers"), false, 9.9),
        // Equal scores: the higher rating first, then more views.
        titled(QStringLiteral("One X low"), QStringLiteral("Thriller"), false, 7.1, 900),
        titled(QStringLiteral("One X more views"), QStringLiteral("Thriller"), false, 9.0, 50),
    };
    // Genres are trimmed and compared case-insensitively as whole names: "Thriller/ Action" shares
    // two, "action" shares one and "Actions/Thrillers" shares none. The show, the drama and the
    // title itself are left out. "One Y", of a type other than the page's X, ranks below every
    // one-genre title of type X despite its higher rating.
    const QList<int> rows = detail_rules::_pickRelated(movie, catalogue);
    // "One X" and "One X more views" tie on score and rating: more views first.
    EXPECT_EQ(namesAt(catalogue, rows),
              (QStringList{"Both X", "One X more views", "One X", "One X low", "One Y"}));

    // Duplicated genres count once on the candidate's side.
    const QList<Movie> twice = {titled(QStringLiteral("Twice"), QStringLiteral("Drama/drama"))};
    // "Drama/drama" shares one genre with "Drama", counted once, and still qualifies.
    EXPECT_EQ(
        detail_rules::_pickRelated(titled(QStringLiteral("D"), QStringLiteral("Drama")), twice),
        QList<int>{0});

    // Genre text that is empty or holds only slashes and spaces yields no genre, so nothing is
    // related.
    for (const char *info : {"", " / /", "/"})
        EXPECT_TRUE(
            detail_rules::_pickRelated(titled("E", QString::fromLatin1(info)), catalogue).isEmpty())
            << info;

    QList<Movie> many;
    for (int i = 0; i < 30; ++i)
        many << titled(QStringLiteral("M%1").arg(i), QStringLiteral("Action"), false, i);
    // All 30 share the one genre and the type, so rating alone orders them and only the first 12
    // are kept: ratings 29 down to 18.
    const QList<int> twelve = detail_rules::_pickRelated(movie, many);
    ASSERT_EQ(twelve.size(), 12);
    EXPECT_EQ(many.at(twelve.first()).name, "M29");
    EXPECT_EQ(many.at(twelve.last()).name, "M18");
}

TEST(DetailRules, GenresPastTheSixtyFourthMatchLikeTheFirst)
{
    // A title with 70 distinct genres: G0 .. G69.
    QStringList many;
    for (int g = 0; g < 70; ++g)
        many << QStringLiteral("G%1").arg(g);
    // Seventy genres, so that matching is checked well beyond the 64th entry.
    const Movie movie = titled(QStringLiteral("Self"), many.join(QLatin1Char('/')));
    EXPECT_EQ(movie.genres().size(), 70);
    const struct
    {
        const char *name;
        const char *info;
        double rating;
        bool related;
    } cases[] = {
        // Two genres in common, one of them past the 64th: above every single match.
        {"Early and late", "G1/G66", 1.0, true},
        {"Two late", "G64/g69", 2.0, true},
        {"First", "G0", 9.0, true},
        {"Sixty-fourth", "G63", 8.0, true},
        {"Sixty-fifth", "G64", 7.0, true},
        {"Last", "g69", 6.0, true},
        // A late genre written twice still counts once.
        {"Last twice", "G69/G69", 5.0, true},
        {"None", "G70/Drama", 9.9, false},
    };
    QList<Movie> catalogue;
    QStringList expected;
    // Builds the catalogue and, alongside it, the names expected to be related, in table order.
    for (const auto &c : cases) {
        catalogue << titled(QString::fromLatin1(c.name), QString::fromLatin1(c.info), false,
                            c.rating);
        if (c.related)
            expected << QString::fromLatin1(c.name);
    }
    // Equal scores go by rating: the table is written in the expected order
    // except that "Two late" (rated higher) comes before "Early and late".
    expected.swapItemsAt(0, 1);
    // Two shared genres score above one, so the two-genre rows lead. The single matches follow by
    // rating 9, 8, 7, 6 and 5, and "G70/Drama" shares none.
    EXPECT_EQ(namesAt(catalogue, detail_rules::_pickRelated(movie, catalogue)), expected);

    // A genre chip past the 64th finds its titles as well.
    const struct
    {
        const char *genre;
        QStringList names;
    } chips[] = {
        {"G69", {"Two late", "Last", "Last twice"}},
        {"G66", {"Early and late"}},
        {"G64", {"Two late", "Sixty-fifth"}},
    };
    // Chip matching ignores case, so "g69" is found under G69, and results keep catalogue order.
    for (const auto &c : chips) {
        QStringList names;
        for (const Movie &m : detail_rules::titlesOfGenre(catalogue, QString::fromLatin1(c.genre)))
            names << m.name;
        EXPECT_EQ(names, c.names) << c.genre;
    }
}

TEST(DetailRules, GenreChipFindsTheGenreAnywhereInTheText)
{
    const QList<Movie> catalogue = {
        titled(QStringLiteral("A"), QStringLiteral("Action & Adventure")),
        titled(QStringLiteral("B"), QStringLiteral("Drama/ACTION")),
        titled(QStringLiteral("C"), QStringLiteral("Drama")),
        titled(QStringLiteral("D"), QStringLiteral("Reaction")),
    };
    QStringList names;
    // The genre is found as a substring of the genre text, ignoring case. "Action & Adventure",
    // "Drama/ACTION" and even "Reaction" match, while "Drama" does not.
    for (const Movie &m : detail_rules::titlesOfGenre(catalogue, QStringLiteral("Action")))
        names << m.name;
    EXPECT_EQ(names, (QStringList{"A", "B", "D"}));
}

TEST(DetailRules, DetailsGridShowsADashOnlyForEmptyValues)
{
    // The screen has no database and no view; setMovie alone fills the details grid.
    DetailScreen screen;
    Movie m = titled(QStringLiteral("Name"), QStringLiteral("Action/Drama"));
    m.year = QString();
    m.movieType = QStringLiteral("  ");
    screen.setMovie(m);
    QStringList shown;
    for (const QVariant &item : screen.metadata()) {
        const QVariantMap map = item.toMap();
        shown << map.value(QStringLiteral("label")).toString() + "=" +
                     map.value(QStringLiteral("value")).toString();
    }
    // Genres are split on "/" and joined with " / ", and Original Title repeats the name. The
    // empty year shows "-", but the type holding two spaces is kept as it is, since only an empty
    // value gets the dash.
    EXPECT_EQ(shown, (QStringList{"Genres=Action / Drama", "Original Title=Name",
                                  "Original Language=  ", "Release Date=-"}));
    // A screen reader hears the dash too, after the label.
    EXPECT_EQ(
        screen.metadata().constLast().toMap().value(QStringLiteral("accessibleName")).toString(),
        QStringLiteral("Release Date: -"));
}
