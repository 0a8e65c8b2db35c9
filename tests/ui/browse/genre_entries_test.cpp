// The genres page's entries: which tiles there are, in which order, which
// titles each holds and what its previews may show; the genre search; and
// the widths of the browse grids.
#include "screens/browse/browse_grid.h"
#include "screens/browse/genres_screen.h"
#include "support/model_tester_collector.h"
#include "support/param_names.h"

#include <QSet>
#include <gtest/gtest.h>
#include <set>

using namespace kivelo;

namespace {

// Builds small catalogues from info and type pairs, passes them to GenresScreen::_buildEntries
// with fixed seeds and compares each entry's name and title indices against tables, where the
// indices are positions in the catalogue that catalogueOf made. Previews are checked over many
// seeds for size, uniqueness and membership, and for how much they vary between seeds.
// GenreEntryModel is then fed the built entries to check counts, preview pictures and query
// narrowing. BrowseGrid's width functions are checked to fill a row without passing each tile
// kind's greatest width.
struct Title
{
    // The genre text, split on slashes by the code under test; type becomes movieType, and the
    // cases expect only an exact "adult", in any letter case, to put the title in the Adult tile.
    const char *info;
    const char *type;
};

struct Expected
{
    const char *name;
    // Catalogue positions in the order the entry lists them; a title appears twice when its info
    // names the genre twice.
    QList<int> movies;
};

struct EntriesCase
{
    const char *what;
    QList<Title> titles;
    QList<Expected> entries;
};

// Key, name and poster come from the index, so the third title gets key2 and /p2.jpg; a poster URL
// such as "img:/p1.jpg" therefore names the second title.
QList<Movie> catalogueOf(const QList<Title> &titles)
{
    QList<Movie> movies;
    for (int i = 0; i < titles.size(); ++i) {
        Movie m;
        m.keyId = QStringLiteral("key%1").arg(i);
        m.name = QStringLiteral("Title %1").arg(i);
        m.poster = QStringLiteral("/p%1.jpg").arg(i);
        m.info = QString::fromUtf8(titles.at(i).info);
        m.movieType = QString::fromUtf8(titles.at(i).type);
        movies.append(m);
    }
    return movies;
}

class GenreEntriesTest : public ::testing::TestWithParam<EntriesCase>
{
};

} // namespace

TEST_P(GenreEntriesTest, TilesTheirOrderAndTheirTitles)
{
    const EntriesCase &c = GetParam();
    // Only names and movies are compared here, so seed 7 just keeps the preview draw repeatable.
    const QList<GenreEntry> entries = GenresScreen::_buildEntries(catalogueOf(c.titles), 7);
    QStringList names;
    for (const GenreEntry &e : entries)
        names << e.name;
    QStringList expectedNames;
    for (const Expected &e : c.entries)
        expectedNames << QString::fromUtf8(e.name);
    // An assert, not an expect: with different counts the loop below would index past c.entries.
    ASSERT_EQ(names, expectedNames);
    for (int i = 0; i < entries.size(); ++i)
        EXPECT_EQ(entries.at(i).movies, c.entries.at(i).movies)
            << "entry " << names.at(i).toStdString();
}

// The expected order is the Adult tile first, then genres by code point, which puts upper case
// before lower. In the case of a genre named Adult, the first Adult tile {0} holds the titles
// typed Adult and the second {0, 1} is the genre itself. A character above U+FFFF is a surrogate
// pair in UTF-16 whose first unit sorts below some characters under U+FFFF, so the last case tells
// code-point order from UTF-16 unit order.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, GenreEntriesTest,
    ::testing::Values(
        EntriesCase{"empty catalogue", {}, {}},
        EntriesCase{"no adult title no Adult tile",
                    {{"Drama", "English"}, {"Crime", "Hindi"}},
                    {{"Crime", {1}}, {"Drama", {0}}}},
        EntriesCase{"adult first whatever its alphabetical place",
                    {{"Action", "English"}, {"Thriller", "ADULT"}, {"Drama", "adult"}},
                    {{"Adult", {1, 2}}, {"Action", {0}}, {"Drama", {2}}, {"Thriller", {1}}}},
        EntriesCase{"type not trimmed: spaced or longer types are not adult",
                    {{"Drama", " adult"}, {"Drama", "adult "}, {"Drama", "Adults"}},
                    {{"Drama", {0, 1, 2}}}},
        EntriesCase{"letter case makes two genres, upper case first",
                    {{"action", ""}, {"Drama", ""}, {"Action", ""}},
                    {{"Action", {2}}, {"Drama", {1}}, {"action", {0}}}},
        EntriesCase{"pieces trimmed, empty pieces and empty info dropped",
                    {{"Drama / Crime", ""}, {"", ""}, {" / /", ""}, {" Crime /", ""}},
                    {{"Crime", {0, 3}}, {"Drama", {0}}}},
        EntriesCase{"a genre named twice lists the title twice",
                    {{"Drama/Drama", ""}, {"Drama", ""}},
                    {{"Drama", {0, 0, 1}}}},
        EntriesCase{"a genre literally named Adult is a second tile",
                    {{"Adult/Drama", "Adult"}, {"Adult", "English"}},
                    {{"Adult", {0}}, {"Adult", {0, 1}}, {"Drama", {0}}}},
        EntriesCase{
            "code-point order, not UTF-16 order, above U+FFFF",
            {{"\xF0\x9F\x98\x80", ""}, {"\xEF\xBC\xBA", ""}, {"Z", ""}, {"\xC3\x89", ""}},
            {{"Z", {2}}, {"\xC3\x89", {3}}, {"\xEF\xBC\xBA", {1}}, {"\xF0\x9F\x98\x80", {0}}}}),
    [](const auto &info) { return test::testNameOf(info.param.what); });

TEST(GenrePreviewTest, UpToThreeDistinctTitlesOfTheGenre)
{
    QList<Title> titles;
    for (int i = 0; i < 12; ++i)
        titles.append(Title{i < 2 ? "Solo/Pair" : "Many", ""});
    titles.append(Title{"Pair", ""});
    const QList<Movie> movies = catalogueOf(titles);
    for (quint64 seed = 0; seed < 20; ++seed) {
        for (const GenreEntry &entry : GenresScreen::_buildEntries(movies, seed)) {
            EXPECT_EQ(entry.preview.size(), std::min<qsizetype>(3, entry.movies.size()))
                << entry.name.toStdString();
            const QSet<int> picked(entry.preview.cbegin(), entry.preview.cend());
            EXPECT_EQ(picked.size(), entry.preview.size()) << "a title shown twice";
            for (int p : entry.preview)
                EXPECT_TRUE(entry.movies.contains(p)) << entry.name.toStdString();
        }
    }
}

TEST(GenrePreviewTest, DrawnAnewPerBuildNotFixed)
{
    // One genre, so constFirst is its only tile; 30 titles give many possible three-title previews
    // for ten seeds to spread over.
    QList<Title> titles(30, Title{"Drama", ""});
    const QList<Movie> movies = catalogueOf(titles);
    std::set<QList<int>> previews;
    for (quint64 seed = 0; seed < 10; ++seed)
        previews.insert(GenresScreen::_buildEntries(movies, seed).constFirst().preview);
    // At least six distinct previews over ten seeds.
    EXPECT_GT(previews.size(), 5) << "previews hardly change between builds";
    // The same seed draws the same pictures; an unseeded build draws its own.
    EXPECT_EQ(GenresScreen::_buildEntries(movies, 3), GenresScreen::_buildEntries(movies, 3));
    std::set<QList<int>> unseeded;
    // The overload without a seed must not draw one fixed preview: at least two of ten builds
    // differ.
    for (int i = 0; i < 10; ++i)
        unseeded.insert(GenresScreen::_buildEntries(movies).constFirst().preview);
    EXPECT_GT(unseeded.size(), 1);
}

namespace {

struct KeepCase
{
    const char *query;
    QStringList kept;
};

class GenreSearchTest : public ::testing::TestWithParam<KeepCase>
{
};

} // namespace

TEST_P(GenreSearchTest, KeepsNamesContainingTheQueryIgnoringCase)
{
    const QStringList names{"Action", "Drama", "K-Drama", "Korean Drama", "Sci-Fi", "drama"};
    QStringList kept;
    for (const QString &name : names) {
        if (GenresScreen::_keeps(name, QString::fromUtf8(GetParam().query)))
            kept << name;
    }
    EXPECT_EQ(kept, GetParam().kept);
}

// A query of spaces keeps every name like the empty one, yet " drama" is not trimmed: the leading
// space must match, so only "Korean Drama" is kept.
INSTANTIATE_TEST_SUITE_P(
    Queries, GenreSearchTest,
    ::testing::Values(
        KeepCase{"", {"Action", "Drama", "K-Drama", "Korean Drama", "Sci-Fi", "drama"}},
        KeepCase{"   ", {"Action", "Drama", "K-Drama", "Korean Drama", "Sci-Fi", "drama"}},
        KeepCase{"dra", {"Drama", "K-Drama", "Korean Drama", "drama"}},
        KeepCase{"DRA", {"Drama", "K-Drama", "Korean Drama", "drama"}},
        // Surrounding spaces are part of what is looked for.
        KeepCase{" drama", {"Korean Drama"}}, KeepCase{"k-", {"K-Drama"}}, KeepCase{"western", {}}),
    [](const auto &info) { return test::testNameOf(info.param.query); });

// Drama holds titles 0 to 3 and Crime only title 1; Crime sorts first.
TEST(GenreEntryModelTest, TilesShowCountsAndKeepTheirPicturesWhileNarrowed)
{
    const QList<Movie> movies =
        catalogueOf({{"Drama", ""}, {"Drama/Crime", ""}, {"Drama", ""}, {"Drama", ""}});
    GenreEntryModel model;
    test::ModelTesterCollector tester(&model);
    model.setPosterUrlBuilder([](const QString &path) { return QStringLiteral("img:") + path; });
    model.setEntries(movies, GenresScreen::_buildEntries(movies, 11));
    ASSERT_EQ(model.rowCount(), 2);

    const QModelIndex crime = model.index(0);
    EXPECT_EQ(crime.data(GenreEntryModel::NameRole).toString(), QStringLiteral("Crime"));
    // The word stays plural for a single title.
    EXPECT_EQ(crime.data(GenreEntryModel::CountTextRole).toString(), QStringLiteral("1 titles"));
    const QVariantList crimePictures = crime.data(GenreEntryModel::PreviewsRole).toList();
    // The previews list always has three items; slots without a title are padding with present
    // false.
    ASSERT_EQ(crimePictures.size(), 3) << "one poster column and two plain panels";
    EXPECT_EQ(crimePictures.at(0).toMap().value("posterUrl").toString(),
              QStringLiteral("img:/p1.jpg"));
    EXPECT_TRUE(crimePictures.at(0).toMap().value("present").toBool());
    EXPECT_FALSE(crimePictures.at(1).toMap().value("present").toBool());
    EXPECT_FALSE(crimePictures.at(2).toMap().value("present").toBool());

    const QVariant dramaPictures = model.index(1).data(GenreEntryModel::PreviewsRole);
    EXPECT_EQ(model.index(1).data(GenreEntryModel::CountTextRole).toString(),
              QStringLiteral("4 titles"));
    // "ram" keeps only Drama; comparing with the value read before proves setQuery reuses the
    // drawn previews.
    model.setQuery(QStringLiteral("ram"));
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0).data(GenreEntryModel::PreviewsRole), dramaPictures)
        << "narrowing drew the pictures again";
    model.setQuery(QStringLiteral("zz"));
    EXPECT_EQ(model.rowCount(), 0);
    // With no rows, entryAt(0) is out of range and gives null.
    EXPECT_EQ(model.entryAt(0), nullptr);
    // A spaces-only query lifts the narrowing, bringing both tiles back.
    model.setQuery(QStringLiteral("  "));
    EXPECT_EQ(model.rowCount(), 2);
}

namespace {

// The available row width and the greatest tile widths expected for genre and category tiles.
struct GridCase
{
    qreal available;
    qreal genreMax;
    qreal categoryMax;
};

class BrowseGridTest : public ::testing::TestWithParam<GridCase>
{
};

} // namespace

TEST_P(BrowseGridTest, GreatestWidthAndTilesFillingTheRowWithinIt)
{
    const GridCase c = GetParam();
    EXPECT_EQ(BrowseGrid::genreTileMaxWidth(c.available), c.genreMax);
    EXPECT_EQ(BrowseGrid::categoryTileMaxWidth(c.available), c.categoryMax);
    constexpr qreal spacing = 16;
    // columnCount picks the fewest columns whose tiles fit within max, and tileWidth spreads what
    // the gaps leave, (available - (columns - 1) * spacing) / columns, so the row is filled
    // exactly.
    for (const qreal max : {c.genreMax, c.categoryMax}) {
        const int columns = BrowseGrid::columnCount(c.available, max, spacing);
        const qreal width = BrowseGrid::tileWidth(c.available, columns, spacing);
        EXPECT_LE(width, max + 1e-6);
        EXPECT_NEAR(columns * width + (columns - 1) * spacing, c.available, 1e-6)
            << "the tiles do not fill the row";
        // One column fewer would need wider tiles.
        if (columns > 1) {
            EXPECT_GT(BrowseGrid::tileWidth(c.available, columns - 1, spacing), max);
        }
    }
}

// The greatest widths step with the row: 1200 and up gives 260/190, 900 and up 240/180, 700 and up
// 220/170, and below 700 the wider 320/210.
INSTANTIATE_TEST_SUITE_P(Widths, BrowseGridTest,
                         ::testing::Values(GridCase{1600, 260, 190}, GridCase{1200, 260, 190},
                                           GridCase{1199.5, 240, 180}, GridCase{900, 240, 180},
                                           GridCase{899, 220, 170}, GridCase{700, 220, 170},
                                           GridCase{699, 320, 210}, GridCase{552, 320, 210},
                                           GridCase{300, 320, 210}));

TEST(BrowseGridTest, ExactFitAndDegenerateWidths)
{
    // Four tiles of 260 and three gaps of 16 fill 1088 exactly.
    EXPECT_EQ(BrowseGrid::columnCount(1088, 260, 16), 4);
    // Four columns would need (1089 - 48) / 4 = 260.25, more than 260, so a fifth column is added.
    EXPECT_EQ(BrowseGrid::columnCount(1089, 260, 16), 5);
    // A zero or negative width still gives one column, and a single column in no width is zero
    // wide.
    EXPECT_EQ(BrowseGrid::columnCount(0, 260, 16), 1);
    EXPECT_EQ(BrowseGrid::columnCount(-5, 260, 16), 1);
    EXPECT_EQ(BrowseGrid::tileWidth(0, 1, 16), 0);
}
