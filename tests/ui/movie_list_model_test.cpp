// The rows that lists show: roles checked by Qt's model tester, and what each
// row shows decided by the model rather than by the delegate.
#include "screens/movie_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

// A fixed "now" in milliseconds since the epoch; kDay is 24 × 60 × 60 × 1000 ms.
constexpr qint64 kNow = 1'700'000'000'000; // ms
constexpr qint64 kDay = 86'400'000;

// Builds a Movie whose display name equals its key; rating and createdAt default to 0, which the
// cases below use as "no rating" and "no date".
Movie title(QString key, QString year, bool isTv, QString type, double rating = 0,
            qint64 createdAt = 0)
{
    Movie m;
    m.keyId = std::move(key);
    m.name = m.keyId;
    m.year = std::move(year);
    m.isTv = isTv;
    m.movieType = std::move(type);
    m.rating = rating;
    m.createdAt = createdAt;
    return m;
}

// The model tester reports through warnings in its own category; they fail
// the test here.
QStringList *g_modelWarnings = nullptr;
// The handler that was installed before the fixture; every message that is not a model-tester
// warning is passed on to it, and TearDown puts it back.
QtMessageHandler g_previousHandler = nullptr;

// Swallows and records non-debug messages from the qt.modeltest category only while a test is
// collecting; everything else, including debug output from that category, goes to the previous
// handler.
void collectModelWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_modelWarnings && qstrcmp(context.category, "qt.modeltest") == 0 && type != QtDebugMsg) {
        g_modelWarnings->append(text);
        return;
    }
    g_previousHandler(type, context, text);
}

class MovieListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_modelWarnings = &warnings;
        // The handler is installed before the tester is built, so warnings from the tester's first
        // checks on construction are caught too.
        g_previousHandler = qInstallMessageHandler(collectModelWarnings);
        // The clock reads the member now on each call, so a test can move time by assigning now or
        // by installing another clock.
        model.setClock([this] { return now; });
        tester = std::make_unique<QAbstractItemModelTester>(
            &model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    void TearDown() override
    {
        // The tester is destroyed while the collecting handler is still in place, and only
        // afterwards are the handler and pointer restored and the collected warnings turned into a
        // failure.
        tester.reset();
        qInstallMessageHandler(g_previousHandler);
        g_modelWarnings = nullptr;
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
    }

    QVariant roleOf(int row, MovieListModel::Role role) const
    {
        return model.data(model.index(row), role);
    }

    QStringList warnings;
    qint64 now = kNow;
    MovieListModel model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

// Subtitle parts (year, "TV Show" or "Movie", type) are joined by a middle dot with two spaces on
// each side, and empty parts are skipped; ratings show one decimal (8.46 → "8.5"), while 0 and -1
// show nothing.
TEST_F(MovieListModelTest, SubtitleAndRatingAreReadyToShow)
{
    const struct
    {
        Movie movie;
        const char *subtitle;
        const char *rating;
    } cases[] = {
        {title("a", "2021", false, "", 7.0), "2021  \u00B7  Movie", "7.0"},
        {title("b", "", true, "Anime", 8.46), "TV Show  \u00B7  Anime", "8.5"},
        {title("c", "1999", true, "Mini-series", 0), "1999  \u00B7  TV Show  \u00B7  Mini-series",
         ""},
        {title("d", "", false, "", -1), "Movie", ""},
    };
    QList<Movie> movies;
    for (const auto &c : cases)
        movies << c.movie;
    model.setMovies(movies);
    ASSERT_EQ(model.rowCount(), int(std::size(cases)));
    for (int row = 0; row < model.rowCount(); ++row) {
        EXPECT_EQ(roleOf(row, MovieListModel::SubtitleRole).toString(),
                  QString::fromUtf8(cases[row].subtitle))
            << row;
        EXPECT_EQ(roleOf(row, MovieListModel::RatingTextRole).toString(),
                  QString::fromUtf8(cases[row].rating))
            << row;
    }
    // These names are the roles that QML delegates bind to.
    const QHash<int, QByteArray> names = model.roleNames();
    EXPECT_EQ(names.value(MovieListModel::SubtitleRole), "subtitle");
    EXPECT_EQ(names.value(MovieListModel::RatingTextRole), "ratingText");
    EXPECT_EQ(names.value(MovieListModel::RecentlyAddedRole), "recentlyAdded");
}

TEST_F(MovieListModelTest, RecentlyAddedFollowsTheRuleAndTheClock)
{
    // With kNow at 1,700,000,000,000 ms, nowSeconds is 1,700,000,000, the unit used in the
    // "k<seconds>" keys.
    const qint64 nowSeconds = kNow / 1000;
    model.setMovies({
        // The key's time stamp (seconds) decides when there is one.
        title(QStringLiteral("k%1").arg(nowSeconds - 9 * 86400), "", false, "", 0, 0),
        title(QStringLiteral("k%1").arg(nowSeconds - 11 * 86400), "", false, "", 0, kNow),
        // Without one, the stored date does.
        title("plain", "", false, "", 0, kNow - 10 * kDay),
        title("old", "", false, "", 0, kNow - 10 * kDay - 1),
        title("undated", "", false, "", 0, 0),
    });
    // Row 1 is 9 days old by its key, so it is recent even though createdAt is 0; row 2 is 11 days
    // old by its key, so it is not recent even though it was created "now"; row 3 is exactly 10
    // days old and still counts as recent; row 4 is 1 ms older and does not; row 5 is undated and
    // is never recent.
    const QList<bool> expected{true, false, true, false, false};
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(roleOf(row, MovieListModel::RecentlyAddedRole).toBool(), expected.at(row)) << row;

    // A millisecond later the title dated exactly ten days back is no longer
    // recent, and the views are told.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Replacing the clock must emit a single dataChanged; the spy's argument 2 is the roles list,
    // which must name only RecentlyAddedRole.
    model.setClock([] { return kNow + 1; });
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(2).value<QList<int>>(),
              QList<int>{MovieListModel::RecentlyAddedRole});
    // At kNow + 1, row 2 is 10 days and 1 ms old, so it drops out, while row 0, at 9 days, stays
    // recent.
    EXPECT_FALSE(roleOf(2, MovieListModel::RecentlyAddedRole).toBool());
    EXPECT_TRUE(roleOf(0, MovieListModel::RecentlyAddedRole).toBool());
}

// The model tester watches every reset here, including one with URL builders installed; the count
// goes 0→2→1→0, giving three countChanged signals, and setUrlBuilders adds none.
TEST_F(MovieListModelTest, ReplacingTheListKeepsTheModelConsistent)
{
    QSignalSpy counted(&model, &MovieListModel::countChanged);
    model.setMovies({title("a", "2020", false, ""), title("b", "2021", true, "")});
    model.setUrlBuilders([](const QString &p) { return QStringLiteral("poster:") + p; },
                         [](const QString &p) { return QStringLiteral("banner:") + p; });
    model.setMovies({title("c", "2022", false, "")});
    model.setMovies({});
    EXPECT_EQ(counted.size(), 3);
    EXPECT_EQ(model.rowCount(), 0);
}
