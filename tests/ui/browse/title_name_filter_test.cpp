// Narrowing a list of titles by name, as the category grid and the search
// results do: what a query keeps, and the rows the screens show.
#include "screens/browse/category_screen.h"
#include "screens/browse/movie_subset_model.h"
#include "screens/browse/search_screen.h"
#include "screens/browse/title_name_filter.h"
#include "support/model_tester_collector.h"
#include "support/param_names.h"

#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

const QStringList kNames{"Dark",     "Dark Matter", "The Dark Knight", "darkness falls",
                         "Stardust", "Über Dark",   "Money Heist"};

QList<Movie> titlesNamed(const QStringList &names)
{
    QList<Movie> movies;
    for (const QString &name : names) {
        Movie m;
        m.name = name;
        m.keyId = QStringLiteral("k") + QString::number(movies.size());
        movies.append(m);
    }
    return movies;
}

struct QueryCase
{
    const char *what;
    const char *query;
    QList<int> search;   // `_results`
    QList<int> category; // `_filtered`
};

class NameQueryTest : public ::testing::TestWithParam<QueryCase>
{
};

} // namespace

TEST_P(NameQueryTest, ResultsAndGridKeepNamesContainingTheQueryAsTyped)
{
    const QueryCase &c = GetParam();
    const QStringList lower = TitleNameFilter::lowerCasedNames(titlesNamed(kNames));
    const QString query = QString::fromUtf8(c.query);
    EXPECT_EQ(SearchScreen::_results(lower, query), c.search);
    EXPECT_EQ(CategoryScreen::_filtered(lower, query), c.category);
}

const QList<int> kAll{0, 1, 2, 3, 4, 5, 6};

INSTANTIATE_TEST_SUITE_P(
    Queries, NameQueryTest,
    ::testing::Values(QueryCase{"nothing", "", {}, kAll}, QueryCase{"spaces", "   ", {}, kAll},
                      QueryCase{"tab", "\t", {}, kAll},
                      QueryCase{"word", "dark", {0, 1, 2, 3, 5}, {0, 1, 2, 3, 5}},
                      QueryCase{"mixed case", "DaRK", {0, 1, 2, 3, 5}, {0, 1, 2, 3, 5}},
                      // A trailing space is looked for too: "Dark" ends without one.
                      QueryCase{"trailing space", "dark ", {1, 2}, {1, 2}},
                      // A leading space likewise: "Dark" at the start has none before it.
                      QueryCase{"leading space", " dark", {2, 5}, {2, 5}},
                      QueryCase{"accented", "über", {5}, {5}},
                      QueryCase{"accented upper", "ÜBER", {5}, {5}},
                      QueryCase{"other word", "heist", {6}, {6}},
                      QueryCase{"no match", "zebra", {}, {}}),
    [](const auto &info) { return test::testNameOf(info.param.what); });

TEST(NameQueryTest, AnEmptyListFindsNothing)
{
    EXPECT_TRUE(SearchScreen::_results({}, QStringLiteral("dark")).isEmpty());
    EXPECT_TRUE(CategoryScreen::_filtered({}, QStringLiteral("")).isEmpty());
}

TEST(MovieSubsetModelTest, RowsShowTheirTitlesFactsAndTags)
{
    Movie a;
    a.name = QStringLiteral("Dune");
    a.keyId = QStringLiteral("dune-1");
    a.year = QStringLiteral("2021");
    a.info = QStringLiteral("Action/Thriller");
    a.poster = QStringLiteral("/dune.jpg");
    Movie b;
    b.name = QStringLiteral("Blank");
    b.keyId = QStringLiteral("blank_1700000000"); // recent by its key
    MovieSubsetModel model;
    test::ModelTesterCollector tester(&model);
    model.setUrlBuilder([](const QString &p) { return QStringLiteral("img:") + p; });
    model.setClock([] { return qint64(1'700'000'000'000) + 86'400'000; });
    model.setRows({a, b}, {1, 0, 7, -1}); // positions outside the list are dropped
    ASSERT_EQ(model.rowCount(), 2);

    const QModelIndex dune = model.index(1);
    EXPECT_EQ(dune.data(MovieSubsetModel::NameRole).toString(), QStringLiteral("Dune"));
    EXPECT_EQ(dune.data(MovieSubsetModel::FactsRole).toString(),
              QStringLiteral("2021 \u00B7 Action / Thriller"));
    EXPECT_EQ(dune.data(MovieSubsetModel::PosterUrlRole).toString(),
              QStringLiteral("img:/dune.jpg"));
    EXPECT_EQ(dune.data(MovieSubsetModel::PosterTagRole).toString(),
              QStringLiteral("poster_dune-1_category"));
    EXPECT_FALSE(dune.data(MovieSubsetModel::RecentlyAddedRole).toBool());
    // Empty fields keep their separator.
    EXPECT_EQ(model.index(0).data(MovieSubsetModel::FactsRole).toString(),
              QStringLiteral(" \u00B7 "));
    EXPECT_TRUE(model.index(0).data(MovieSubsetModel::RecentlyAddedRole).toBool());
    EXPECT_EQ(model.movieAt(1).name, QStringLiteral("Dune"));
    EXPECT_EQ(model.movieAt(2), Movie());
}

TEST(MovieSubsetModelTest, RowsThatStayKeepTheirPlaceWhileTheQueryChanges)
{
    MovieSubsetModel model;
    test::ModelTesterCollector tester(&model);
    const QList<Movie> titles = titlesNamed(kNames);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    for (const QList<int> &rows : {QList<int>{0, 1, 2}, QList<int>{0, 1, 2, 3, 5}, QList<int>{1, 2},
                                   QList<int>{}, QList<int>{6}, QList<int>{0, 6}}) {
        model.setRows(titles, rows);
        EXPECT_EQ(model.rows(), rows);
    }
    EXPECT_EQ(resets.size(), 0) << "every delegate made again";
    EXPECT_EQ(inserted.size(), 4);
    EXPECT_EQ(removed.size(), 2);
    // Changed places: {0,1,2,3,5} -> {1,2} changes the first two, {6} ->
    // {0,6} the first one; every other step only adds or removes at the end.
    EXPECT_EQ(changed.size(), 2);
}

TEST(TitleNameFilterTest, AQueryTypedBeforeTheNamesAreReadIsAppliedWhenTheyAre)
{
    TitleNameFilter filter(TitleNameFilter::WhenBlank::ShowAll);
    QSignalSpy applied(&filter, &TitleNameFilter::applied);
    filter.setMovies(titlesNamed(kNames));
    // A blank query needs no names: every title at once.
    EXPECT_EQ(filter.model()->rowCount(), kNames.size());
    filter.setQuery(QStringLiteral("dark "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter.isCurrent(); }, 5000));
    EXPECT_EQ(filter.model()->rows(), (QList<int>{1, 2}));

    // A new list: the query is applied to it.
    filter.setMovies(titlesNamed({"Another Dark Day", "Sunny"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return filter.isCurrent(); }, 5000));
    EXPECT_EQ(filter.model()->rows(), (QList<int>{0}));
    filter.setQuery(QString());
    EXPECT_EQ(filter.model()->rows(), (QList<int>{0, 1}));
}

TEST(TitleNameFilterTest, ADeletedFilterIsNotResumed)
{
    // Every pool thread is kept busy until the filter is gone, so its reading
    // of the names certainly ends afterwards.
    QThreadPool *pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < threads; ++i) {
        pool->start([&] {
            started.release();
            release.acquire();
        });
    }
    ASSERT_TRUE(started.tryAcquire(threads, 5000));

    auto *filter = new TitleNameFilter(TitleNameFilter::WhenBlank::ShowNone);
    QPointer<MovieSubsetModel> model = filter->model();
    filter->setMovies(titlesNamed(kNames));
    filter->setQuery(QStringLiteral("dark"));
    EXPECT_FALSE(filter->isCurrent()) << "the names were read before the filter went";
    delete filter;
    ASSERT_TRUE(model.isNull()) << "the rows outlived their filter";

    release.release(threads);
    ASSERT_TRUE(pool->waitForDone(5000));
    // The answer is handed back on this thread. Resumed on the deleted filter,
    // it would write its names and rows into freed memory, which the
    // sanitizer run reports; dropped, nothing is left to run.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(pool->activeThreadCount(), 0);
}
