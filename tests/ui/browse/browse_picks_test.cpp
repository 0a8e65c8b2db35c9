// What the random, updates and favourites pages pick and show: the seeded
// draw, the recent titles and their order, the favourites' titles and rows.
#include "app/picked_titles_model.h"
#include "screens/browse/favorite_rows_model.h"
#include "screens/browse/favorites_screen.h"
#include "screens/browse/random_screen.h"
#include "screens/browse/updates_screen.h"
#include "support/model_tester_collector.h"

#include <QSet>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

using namespace kivelo;

namespace {

constexpr qint64 kNow = 1'700'000'000'000; // ms
constexpr qint64 kDay = 86'400'000;

Movie title(QString key, qint64 createdAt = 0)
{
    Movie m;
    m.keyId = key;
    m.name = QStringLiteral("Title ") + key;
    m.createdAt = createdAt;
    return m;
}

QList<Movie> numberedTitles(int count)
{
    QList<Movie> list;
    for (int i = 0; i < count; ++i)
        list << title(QString::number(i));
    return list;
}

/// A key ending in the time stamp `ms` (13 digits: read as milliseconds).
QString stampedKey(const char *prefix, qint64 ms)
{
    return QString::fromLatin1(prefix) + QLatin1Char('-') + QString::number(ms);
}

class BrowseRowsModelTest : public ::testing::Test
{
protected:
    void TearDown() override { models.finish(); }
    void check(QAbstractItemModel *model) { models.check(model); }

    kivelo::test::ModelTesterCollector models;
};

} // namespace

// --- the random draw --------------------------------------------------------

TEST(RandomPicks, TheGeneratorIsTheStandardOne)
{
    // The standard fixes mt19937's 10000th output for the default seed; the
    // draw relies on every platform's generator giving the same sequence.
    std::mt19937 generator;
    generator.discard(9999);
    EXPECT_EQ(generator(), 4123659995u);
}

TEST(RandomPicks, SameSeedSamePicksOnEveryRun)
{
    // Fixed expectations: a change of generator, of the draw or of the
    // shuffle would show other titles to a user after an update.
    const struct
    {
        qsizetype size;
        quint32 seed;
        QList<int> picks;
    } cases[] = {
        {0, 1, {}},
        {1, 1, {0}},
        {4, 1, {1, 3, 2, 0}},
        {20, 1, {5, 13, 2, 11, 19, 18, 1, 9, 4, 7}},
        {20, 2, {8, 1, 19, 0, 10, 14, 12, 4, 16, 15}},
        {100000, 1, {95845, 18969, 32002, 23533, 91283, 17833, 86407, 46725, 62191, 85701}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RandomScreen::pickIndices(c.size, c.seed), c.picks)
            << "size " << c.size << ", seed " << c.seed;
        // And again: nothing carries over between draws.
        EXPECT_EQ(RandomScreen::pickIndices(c.size, c.seed), c.picks);
    }
}

TEST(RandomPicks, TenDistinctTitlesOrAllOfAShortCatalogue)
{
    for (const qsizetype size : {1, 4, 9, 10, 11, 57, 100000}) {
        for (const quint32 seed : {1u, 2u, 3u, 1000u}) {
            const QList<int> picks = RandomScreen::pickIndices(size, seed);
            EXPECT_EQ(picks.size(), std::min<qsizetype>(size, 10)) << size;
            const QSet<int> distinct(picks.begin(), picks.end());
            EXPECT_EQ(distinct.size(), picks.size()) << "a title drawn twice, size " << size;
            for (int i : picks)
                EXPECT_TRUE(i >= 0 && i < size) << i;
        }
    }
    // A catalogue of four shows all four, shuffled.
    const QList<int> four = RandomScreen::pickIndices(4, 1);
    EXPECT_EQ(QSet<int>(four.begin(), four.end()), (QSet<int>{0, 1, 2, 3}));
}

TEST(RandomPicks, EachRefreshGivesAnotherMix)
{
    QSet<QList<int>> seen;
    for (quint32 seed = 1; seed <= 50; ++seed)
        seen.insert(RandomScreen::pickIndices(200, seed));
    EXPECT_EQ(seen.size(), 50);
}

TEST(RandomPicks, PickRandomSeedsWithTheRefreshCountPlusOne)
{
    const QList<Movie> catalogue = numberedTitles(30);
    for (const int refreshes : {0, 1, 7}) {
        QList<Movie> expected;
        for (int i : RandomScreen::pickIndices(catalogue.size(), quint32(refreshes) + 1))
            expected << catalogue.at(i);
        EXPECT_EQ(RandomScreen::_pickRandom(catalogue, refreshes), expected) << refreshes;
    }
    EXPECT_TRUE(RandomScreen::_pickRandom({}, 0).isEmpty());
}

// --- the recent updates -----------------------------------------------------

TEST(RecentUpdates, RecentTitlesNewestFirstByCreatedAt)
{
    const QList<Movie> catalogue{
        /*0*/ title("plain", kNow - kDay),
        // Recent by its key, though stored long ago: listed, and ordered by
        // the stored time, so after the others.
        /*1*/ title(stampedKey("keyed", kNow - 2 * kDay), kNow - 30 * kDay),
        // Old by its key, though stored an hour ago: the key wins.
        /*2*/ title(stampedKey("stale", kNow - 20 * kDay), kNow - 3600'000),
        /*3*/ title("undated", 0),
        // Dated in the future by its key; no stored time.
        /*4*/ title(stampedKey("future", kNow + kDay), 0),
        // Exactly ten days is still recent; a millisecond more is not.
        /*5*/ title("edge", kNow - 10 * kDay),
        /*6*/ title("past-edge", kNow - 10 * kDay - 1),
        // Equal stored times keep their catalogue order.
        /*7*/ title("twin", kNow - kDay),
    };
    const struct
    {
        qint64 now;
        QList<int> rows;
    } cases[] = {
        {kNow, {0, 7, 5, 1, 4}},
        // Two days on, the title at the edge has dropped out.
        {kNow + 2 * kDay, {0, 7, 1, 4}},
        // Forty days on, none is recent any more.
        {kNow + 40 * kDay, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UpdatesScreen::recentTitles(catalogue, c.now), c.rows) << c.now;
    EXPECT_TRUE(UpdatesScreen::recentTitles({}, kNow).isEmpty());
}

// --- the favourites -------------------------------------------------------------

namespace {

FavoriteEntry favorite(QString key, QString title = {}, QString movieType = {},
                       QString duration = {})
{
    FavoriteEntry f;
    f.movieKey = std::move(key);
    f.title = title.isEmpty() ? QStringLiteral("Stored ") + f.movieKey : title;
    f.poster = QStringLiteral("/stored-") + f.movieKey + QStringLiteral(".png");
    f.year = QStringLiteral("2019");
    f.duration = std::move(duration);
    f.genres = QStringLiteral("Drama/Crime");
    f.movieType = std::move(movieType);
    f.addedAt = kNow;
    return f;
}

} // namespace

TEST(FavoriteTitles, FoundInTheCatalogueOrMadeFromTheFavorite)
{
    Movie first = title("k1");
    first.rating = 8.1;
    first.description = QStringLiteral("The first one.");
    Movie duplicate = title("k1");
    duplicate.name = QStringLiteral("A later duplicate");
    const QList<Movie> catalogue{title("k0"), first, duplicate};

    const FavoriteEntry gone = favorite("gone", "Gone Title", "Series", "2h");
    const QList<Movie> titles = FavoritesScreen::titlesFor({favorite("k1"), gone}, catalogue);
    ASSERT_EQ(titles.size(), 2);
    EXPECT_EQ(titles.at(0), first) << "the first title with the key";

    Movie made;
    made.isTv = false;
    made.name = QStringLiteral("Gone Title");
    made.poster = gone.poster;
    made.year = QStringLiteral("2019");
    made.duration = QStringLiteral("2h");
    made.info = QStringLiteral("Drama/Crime");
    made.movieType = QStringLiteral("Series");
    made.keyId = QStringLiteral("gone");
    EXPECT_EQ(titles.at(1), made);
    EXPECT_EQ(FavoritesScreen::titleFromFavorite(gone), made);

    // Without a catalogue every favourite is made from its stored values.
    const QList<Movie> alone = FavoritesScreen::titlesFor({favorite("k1"), gone}, {});
    EXPECT_EQ(alone.at(0), FavoritesScreen::titleFromFavorite(favorite("k1")));
    EXPECT_TRUE(FavoritesScreen::titlesFor({}, catalogue).isEmpty());
}

TEST_F(BrowseRowsModelTest, FavoriteRowsShowTheStoredValues)
{
    FavoriteRowsModel model;
    check(&model);
    model.setClock([] { return kNow; });
    model.setPosterUrlBuilder([](const QString &p) { return QStringLiteral("img:") + p; });

    Movie rated = title("rated");
    rated.rating = 7;
    rated.poster = QStringLiteral("/catalogue-poster.png");
    rated.description = QStringLiteral("Found in the catalogue.");
    Movie unrated = title(stampedKey("fresh", kNow - kDay));
    // The catalogue's stored time does not count for favourites: the key alone.
    Movie undatedKey = title("undated", kNow);
    const QList<FavoriteEntry> favorites{
        favorite("rated", "Rated", "", "2h 10m"),
        favorite(unrated.keyId, "Fresh", "Series", ""),
        favorite("undated", "Undated", "Anime", "45m"),
    };
    model.setRows(favorites, {rated, unrated, undatedKey});
    ASSERT_EQ(model.rowCount(), 3);

    const struct
    {
        const char *title;
        const char *poster;
        const char *durationLine;
        const char *rating;
        bool hasRating;
        bool hasDescription;
        bool ribbon;
        // What assistive technology reads under the title: the lines shown.
        const char *details;
    } rows[] = {
        {"Rated", "img:/stored-rated.png", "2h 10m \u2022 Movie", "7.0", true, true, false,
         "2019 - Drama/Crime\n2h 10m \u2022 Movie\n\u2605 7.0\nFound in the catalogue."},
        {"Fresh", nullptr, " \u2022 Series", "", false, false, true,
         "2019 - Drama/Crime\n \u2022 Series"},
        {"Undated", "img:/stored-undated.png", "45m \u2022 Anime", "", false, false, false,
         "2019 - Drama/Crime\n45m \u2022 Anime"},
    };
    for (int r = 0; r < 3; ++r) {
        const QModelIndex at = model.index(r);
        EXPECT_EQ(at.data(FavoriteRowsModel::TitleRole).toString(),
                  QString::fromUtf8(rows[r].title));
        if (rows[r].poster) {
            EXPECT_EQ(at.data(FavoriteRowsModel::PosterUrlRole).toString(),
                      QString::fromUtf8(rows[r].poster))
                << "the favourite's own poster, not the catalogue's";
        }
        EXPECT_EQ(at.data(FavoriteRowsModel::YearGenresRole).toString(),
                  QStringLiteral("2019 - Drama/Crime"));
        EXPECT_EQ(at.data(FavoriteRowsModel::DurationLineRole).toString(),
                  QString::fromUtf8(rows[r].durationLine));
        EXPECT_EQ(at.data(FavoriteRowsModel::RatingTextRole).toString(),
                  QString::fromUtf8(rows[r].rating));
        EXPECT_EQ(at.data(FavoriteRowsModel::HasRatingRole).toBool(), rows[r].hasRating);
        EXPECT_EQ(at.data(FavoriteRowsModel::HasDescriptionRole).toBool(), rows[r].hasDescription);
        EXPECT_EQ(at.data(FavoriteRowsModel::RecentlyAddedRole).toBool(), rows[r].ribbon) << r;
        EXPECT_EQ(at.data(FavoriteRowsModel::DetailsRole).toString(),
                  QString::fromUtf8(rows[r].details));
    }
    EXPECT_EQ(model.titleAt(0), rated);
    EXPECT_EQ(model.titleAt(3), Movie());

    // The same favourites again: rows updated in place, not reset.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setRows(favorites, {rated, unrated, undatedKey});
    EXPECT_EQ(reset.size(), 0);
    EXPECT_EQ(changed.size(), 1);
    QSignalSpy counted(&model, &FavoriteRowsModel::countChanged);
    model.setRows(favorites.mid(1), {unrated, undatedKey});
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(counted.size(), 1);
    EXPECT_EQ(model.rowCount(), 2);
}

TEST_F(BrowseRowsModelTest, PickedTitleRowsShowFactsRatingAndKind)
{
    Movie show = title(stampedKey("show", kNow - kDay));
    show.isTv = true;
    show.year = QStringLiteral("2020");
    show.info = QStringLiteral("Action/Drama/ Crime");
    show.rating = 7;
    show.poster = QStringLiteral("/show.png");
    Movie film = title("film", kNow - 11 * kDay);
    film.info = QStringLiteral("Drama");
    film.rating = 8.46;
    const QList<Movie> catalogue{film, show};

    PickedTitlesModel random(PickedTitlesModel::FactsStyle::SlashesAsBars,
                             PickedTitlesModel::DetailsStyle::KindThenFacts);
    PickedTitlesModel updates(PickedTitlesModel::FactsStyle::InfoAsIs,
                              PickedTitlesModel::DetailsStyle::FactsRatingKind);
    check(&random);
    check(&updates);
    for (PickedTitlesModel *model : {&random, &updates}) {
        model->setClock([] { return kNow; });
        model->setUrlBuilder([](const QString &p) { return QStringLiteral("img:") + p; });
        model->setRows(catalogue, {1, 0});
        ASSERT_EQ(model->rowCount(), 2);
        const QModelIndex first = model->index(0);
        EXPECT_EQ(first.data(PickedTitlesModel::NameRole).toString(), show.name);
        EXPECT_EQ(first.data(PickedTitlesModel::PosterUrlRole).toString(),
                  QStringLiteral("img:/show.png"));
        EXPECT_EQ(first.data(PickedTitlesModel::KindRole).toString(), QStringLiteral("TV Show"));
        EXPECT_EQ(model->index(1).data(PickedTitlesModel::KindRole).toString(),
                  QStringLiteral("Movie"));
        // One decimal always: 7 is "7.0", 8.46 is "8.5".
        EXPECT_EQ(first.data(PickedTitlesModel::RatingTextRole).toString(), QStringLiteral("7.0"));
        EXPECT_EQ(model->index(1).data(PickedTitlesModel::RatingTextRole).toString(),
                  QStringLiteral("8.5"));
        EXPECT_TRUE(first.data(PickedTitlesModel::RecentlyAddedRole).toBool());
        EXPECT_FALSE(model->index(1).data(PickedTitlesModel::RecentlyAddedRole).toBool());
        EXPECT_EQ(model->movieAt(1), film);
        // A year left empty keeps its separator.
        EXPECT_EQ(model->index(1).data(PickedTitlesModel::FactsRole).toString(),
                  QStringLiteral(" | Drama"));
    }
    EXPECT_EQ(random.index(0).data(PickedTitlesModel::FactsRole).toString(),
              QStringLiteral("2020 | Action | Drama |  Crime"));
    EXPECT_EQ(updates.index(0).data(PickedTitlesModel::FactsRole).toString(),
              QStringLiteral("2020 | Action/Drama/ Crime"));
    // What assistive technology reads under the name: the lines each page shows.
    EXPECT_EQ(random.index(0).data(PickedTitlesModel::DetailsRole).toString(),
              QStringLiteral("TV Show\n2020 | Action | Drama |  Crime"));
    EXPECT_EQ(updates.index(0).data(PickedTitlesModel::DetailsRole).toString(),
              QStringLiteral("2020 | Action/Drama/ Crime\n\u2605 7.0\nTV Show"));

    // Rows change in place: the same titles change nothing, other titles
    // change their rows, and no delegate is made again.
    QSignalSpy reset(&random, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&random, &QAbstractItemModel::dataChanged);
    EXPECT_FALSE(random.setRows(catalogue, {1, 0}));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(random.setRows(catalogue, {0, 1}));
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(random.movieAt(0), film);
    random.setRows({}, {});
    EXPECT_EQ(random.rowCount(), 0);
    EXPECT_EQ(reset.size(), 0);
}
