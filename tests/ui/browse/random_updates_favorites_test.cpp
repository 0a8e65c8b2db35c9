// The random, updates and favourites pages: their controllers against real
// databases, and the pages in the home shell driven like a user.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "screens/browse/favorites_screen.h"
#include "screens/shell/home_screen.h"
#include "screens/browse/random_screen.h"
#include "screens/browse/updates_screen.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "services/history_db.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

/// A database that cannot be opened: every read fails.
QString unopenablePath()
{
    // No folder can be created under /proc, so a database file at this path never opens and every
    // read through it fails.
    return QStringLiteral("/proc/kivelo-no-such-folder/kivelo.db");
}

// Builds a movie repository from the current app context's API service, using the given history
// database for its local copy, and wraps it in the shared repository the screens take. Tests pass
// the unopenable database here to make the catalogue read fail.
std::shared_ptr<SharedMovieRepository> sharedRepository(HistoryDb *db = nullptr)
{
    auto repository = std::make_shared<MovieRepository>(AppContext::current().makeApiService(), db);
    return std::make_shared<SharedMovieRepository>(std::move(repository));
}

// Keeps the catalogue order, so the list can be compared directly with the names a model shows row
// by row.
QStringList namesOf(const QList<Movie> &movies)
{
    QStringList names;
    for (const Movie &m : movies)
        names << m.name;
    return names;
}

// Reads column 0 of every row under one role. This works for both the picks model and the
// favourites model, whichever role the caller names.
QStringList rowNames(const QAbstractItemModel *model, int role)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row, 0).data(role).toString();
    return names;
}

// Copies a catalogue title's fields into a favourite, with the title's info stored as genres.
// addedAt orders the favourites page, where the tests expect the highest value first.
FavoriteEntry favoriteOf(const Movie &m, qint64 addedAt)
{
    FavoriteEntry f;
    f.movieKey = m.keyId;
    f.title = m.name;
    f.poster = m.poster;
    f.year = m.year;
    f.duration = m.duration;
    f.genres = m.info;
    f.movieType = m.movieType;
    f.addedAt = addedAt;
    return f;
}

// The key matches no catalogue title, so a page can only show this favourite from the values
// stored here.
FavoriteEntry goneFavorite(qint64 addedAt)
{
    FavoriteEntry f;
    f.movieKey = QStringLiteral("gone-title-key");
    f.title = QStringLiteral("Gone Title");
    f.poster = QStringLiteral("/gone-poster.png");
    f.year = QStringLiteral("1999");
    f.duration = QStringLiteral("1h 30m");
    f.genres = QStringLiteral("Drama/Mystery");
    f.movieType = QString();
    f.addedAt = addedAt;
    return f;
}

class BrowsePagesTest : public ::testing::Test
{
protected:
    // The world is reset first, then the shared database's favourites are emptied, so each test
    // starts with none. TearDown empties them again so later tests do not inherit any.
    void SetUp() override
    {
        resetWorld();
        removeFavorites();
    }
    void TearDown() override { removeFavorites(); }

    // Reads the whole list once, then removes each favourite by key and waits for every removal.
    // On return, no favourite is left.
    static void removeFavorites()
    {
        HistoryDb &db = HistoryDb::instance();
        for (const FavoriteEntry &f : waitTask(db.fetchFavorites()))
            waitTask(db.removeFavorite(f.movieKey));
    }

    /// The local catalogue copy (filled from the devserver when empty).
    static QList<Movie> catalogue()
    {
        // waitTask blocks until getMovies answers, so callers get the full list or whatever the
        // repository returns on failure.
        MovieRepository repository = AppContext::current().makeMovieRepository();
        return waitTask(repository.getMovies());
    }
};

} // namespace

// --- the controllers ----------------------------------------------------------

TEST_F(BrowsePagesTest, RandomDrawsOnceAndRedrawsOnlyOnRefresh)
{
    auto shared = sharedRepository();
    QList<QList<Movie>> reported;
    // Records each catalogue hand-over, so the test can count how often the page passes the
    // catalogue up to the home shell.
    QObject::connect(shared.get(), &SharedMovieRepository::catalogueReported, shared.get(),
                     [&](const QList<Movie> &movies) { reported << movies; });
    QSignalSpy opened(shared.get(), &SharedMovieRepository::openTitleRequested);

    RandomScreen random;
    random.setRepository(shared.get());
    EXPECT_FALSE(random.loading()) << "nothing is asked for before the page is shown";
    random.setShown(true);
    // Showing the page starts the read; ready turns true only once the catalogue is in and the
    // first draw is made.
    ASSERT_TRUE(QTest::qWaitFor([&] { return random.ready(); }, 10000));
    const QList<Movie> all = random.catalogue();
    ASSERT_GT(all.size(), 10);
    // _pickRandom is deterministic for a given catalogue and refresh count, so the draw the page
    // shows can be recomputed here. With no refreshes yet, the draw is number 0.
    EXPECT_EQ(rowNames(random.picks(), PickedTitlesModel::NameRole),
              namesOf(RandomScreen::_pickRandom(all, 0)));
    ASSERT_EQ(reported.size(), 1);
    EXPECT_EQ(reported.at(0), all) << "the whole catalogue goes to the home shell";

    // Another visit shows the same picks and asks for nothing. Asking shows at once as
    // loading; and once the catalogue has answered a later question, an answer to the
    // visit's would have been reported too.
    QSignalSpy loadingChanges(&random, &RandomScreen::loadingChanged);
    // A second visit emits no loadingChanged. Asking for the catalogue would have set loading at
    // once, so no request was made.
    random.setShown(false);
    random.setShown(true);
    EXPECT_EQ(loadingChanges.count(), 0) << "the visit asked for the catalogue";
    // Waiting on a fresh catalogue read lets any answer still queued for the visit arrive first.
    // The report count staying at 1 then shows the visit asked for nothing.
    waitTask(shared->repository()->getMovies());
    EXPECT_EQ(rowNames(random.picks(), PickedTitlesModel::NameRole),
              namesOf(RandomScreen::_pickRandom(all, 0)));
    EXPECT_EQ(reported.size(), 1);

    // A refresh adds one to the count and redraws with count 1. It also reports the catalogue
    // again, which brings reported to 2.
    random._refreshSelection();
    EXPECT_EQ(random.refreshCount(), 1);
    EXPECT_EQ(rowNames(random.picks(), PickedTitlesModel::NameRole),
              namesOf(RandomScreen::_pickRandom(all, 1)));
    // This guards the refresh check: if draws 0 and 1 were equal, the earlier comparison could
    // pass without any redraw.
    EXPECT_NE(RandomScreen::_pickRandom(all, 1), RandomScreen::_pickRandom(all, 0));
    EXPECT_EQ(reported.size(), 2);

    // open takes an index into the current picks and emits the title through the repository. Index
    // 2 here is the third title of draw 1.
    random.open(2);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<Movie>(), RandomScreen::_pickRandom(all, 1).at(2));
    random.open(10); // past the picks: nothing
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(BrowsePagesTest, RandomShowsItsMessageWhenTheCatalogueCannotBeRead)
{
    HistoryDb broken(unopenablePath());
    auto shared = sharedRepository(&broken);
    RandomScreen random;
    random.setRepository(shared.get());
    random.setShown(true);
    // A failed read still ends loading. The wait is for loading to drop, not for ready, which
    // never turns true here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !random.loading(); }, 10000));
    EXPECT_EQ(random.errorText(), QStringLiteral("Unable to load random picks right now."));
    EXPECT_FALSE(random.ready());
    // With no catalogue there is nothing to draw from, so the refresh does not count and
    // refreshCount stays 0.
    random._refreshSelection(); // nothing to draw from
    EXPECT_EQ(random.refreshCount(), 0);
}

TEST_F(BrowsePagesTest, UpdatesListsTheRecentTitlesAndAsksAgainOnEachVisit)
{
    // Captured once, so the expected list comes from the same moment and the same catalogue the
    // page reads.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const QList<Movie> all = catalogue();
    QStringList expected;
    for (int i : UpdatesScreen::recentTitles(all, now))
        expected << all.at(i).name;
    // An empty expectation would make the row comparison prove nothing.
    ASSERT_FALSE(expected.isEmpty()) << "the sample catalogue has recent titles";

    auto shared = sharedRepository();
    UpdatesScreen updates;
    QSignalSpy answered(&updates, &UpdatesScreen::answered);
    updates.setRepository(shared.get());
    // The answer can come at once (the reading found everything ready), so
    // the busy state is checked only while there is none.
    updates.setShown(true);
    if (answered.isEmpty()) {
        EXPECT_TRUE(updates.busy());
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() >= 1; }, 10000));
    EXPECT_FALSE(updates.busy());
    // An empty message means the rows are shown rather than a notice.
    EXPECT_EQ(updates.message(), QString());
    EXPECT_EQ(rowNames(updates.titles(), PickedTitlesModel::NameRole), expected);

    // Shown anew: asked again; the rows stay meanwhile, no progress shown.
    updates.setShown(false);
    // Revisiting keeps the earlier rows and does not raise busy. Progress is shown only while
    // there is nothing to show.
    updates.setShown(true);
    EXPECT_FALSE(updates.busy());
    EXPECT_EQ(updates.titles()->rowCount(), expected.size());
    // The answer may already be in: a catalogue held in memory is handed
    // over without a wait, so the count is waited for, not a new signal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answered.size() >= 2; }, 10000));
    // Exactly two answers means one per visit, with no duplicate.
    EXPECT_EQ(answered.size(), 2);

    // A failed read counts as an empty catalogue.
    HistoryDb broken(unopenablePath());
    auto failing = sharedRepository(&broken);
    UpdatesScreen empty;
    QSignalSpy emptyAnswered(&empty, &UpdatesScreen::answered);
    empty.setRepository(failing.get());
    empty.setShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emptyAnswered.size() >= 1; }, 10000));
    EXPECT_EQ(empty.message(), QStringLiteral("No recent updates"));
    EXPECT_EQ(empty.titles()->rowCount(), 0);

    // Shown anew, the message gives way to the progress indicator until the
    // new answer: recorded as they change, since the answer may come at once.
    QStringList steps;
    // Both recorders append in emission order, so the sequence can be checked even when the answer
    // arrives during setShown.
    QObject::connect(&empty, &UpdatesScreen::messageChanged, &empty,
                     [&] { steps << QStringLiteral("message: ") + empty.message(); });
    QObject::connect(&empty, &UpdatesScreen::busyChanged, &empty,
                     [&] { steps << QStringLiteral("busy: ") + (empty.busy() ? "yes" : "no"); });
    empty.setShown(false);
    empty.setShown(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return emptyAnswered.size() >= 2; }, 10000));
    // The message clears before busy rises, and the empty message returns before busy falls.
    // Progress and message are therefore never shown together.
    EXPECT_EQ(steps, (QStringList{"message: ", "busy: yes", "message: No recent updates",
                                  "busy: no"}));
    EXPECT_FALSE(empty.busy());
    EXPECT_EQ(empty.message(), QStringLiteral("No recent updates"));
}

TEST_F(BrowsePagesTest, FavoritesShowWithoutTheCatalogueButNotWithoutTheirOwnRead)
{
    // The favourites read well, the catalogue does not: every favourite is
    // listed from its stored values.
    HistoryDb favoritesDb(QStringLiteral(":memory:"));
    Movie stored;
    stored.keyId = QStringLiteral("stored-key");
    stored.name = QStringLiteral("Stored Name");
    stored.duration = QStringLiteral("2h");
    // addedAt 2000 against 1000 puts Stored Name first.
    waitTask(favoritesDb.upsertFavorite(favoriteOf(stored, 2000)));
    waitTask(favoritesDb.upsertFavorite(goneFavorite(1000)));

    HistoryDb broken(unopenablePath());
    auto noCatalogue = sharedRepository(&broken);
    QSignalSpy opened(noCatalogue.get(), &SharedMovieRepository::openTitleRequested);
    FavoritesScreen favorites;
    favorites.setHistoryDb(&favoritesDb);
    QSignalSpy answered(&favorites, &FavoritesScreen::answered);
    favorites.setRepository(noCatalogue.get());
    favorites.setShown(true);
    ASSERT_TRUE(answered.wait(10000));
    EXPECT_EQ(favorites.message(), QString());
    EXPECT_EQ(rowNames(favorites.favorites(), FavoriteRowsModel::TitleRole),
              (QStringList{QStringLiteral("Stored Name"), QStringLiteral("Gone Title")}))
        << "newest first";
    // The row's title is expected to equal one built from the stored entry even with addedAt 0, so
    // the added time takes no part in it.
    EXPECT_EQ(favorites.favorites()->titleAt(1),
              FavoritesScreen::titleFromFavorite(goneFavorite(0)));
    // Opening works without a catalogue. The emitted title carries the stored name Gone Title.
    favorites.open(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).value<Movie>().name, QStringLiteral("Gone Title"));
    // Not while the page is hidden.
    favorites.setShown(false);
    favorites.open(0);
    EXPECT_EQ(opened.size(), 1);

    // The favourites themselves cannot be read: the message, whatever the
    // catalogue holds.
    FavoritesScreen unreadable;
    // The favourites read fails here while the catalogue works. The page shows the empty message
    // and no rows, whatever the catalogue holds.
    unreadable.setHistoryDb(&broken);
    QSignalSpy unreadableAnswered(&unreadable, &FavoritesScreen::answered);
    auto working = sharedRepository();
    unreadable.setRepository(working.get());
    unreadable.setShown(true);
    ASSERT_TRUE(unreadableAnswered.wait(10000));
    EXPECT_EQ(unreadable.message(), QStringLiteral("No favorites yet"));
    EXPECT_EQ(unreadable.favorites()->rowCount(), 0);
}

// --- the pages in the home shell ---------------------------------------------------

namespace {

/// Every visible item called `objectName` below `root`, top to bottom, left
/// to right.
QList<QQuickItem *> findAllVisible(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> found;
    findAll(root, objectName, found);
    // Items are sorted by the scene position of their top-left corner, y first, then x. A grid
    // thus reads row by row, in the order a user scans it.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) {
        const QPointF pa = a->mapToScene({0, 0}), pb = b->mapToScene({0, 0});
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    return found;
}

QStringList accessibleNames(const QList<QQuickItem *> &items)
{
    QStringList names;
    for (QQuickItem *item : items)
        names << accessibleName(item);
    return names;
}

/// Gives the posters on `page` a moment to arrive, so pictures of the page
/// show them; a poster still loading after that is no failure here.
void waitForPosters(QQuickItem *page)
{
    (void)QTest::qWaitFor(
        [&] {
            const auto posters = findAllVisible(page, QStringLiteral("ribbonPosterArtwork"));
            // none_of is true for an empty list, so a page with no posters stops waiting at once.
            // The wait's result is dropped, so a slow poster only delays the test by up to 5
            // seconds.
            return std::none_of(posters.begin(), posters.end(), [](QQuickItem *poster) {
                return poster->property("status").toInt() == 2; // Image.Loading
            });
        },
        5000);
}

QString textOf(QQuickItem *item)
{
    // A missing item gives an empty string, so the comparison fails instead of dereferencing null.
    return item ? item->property("text").toString() : QString();
}

class BrowsePagesUiTest : public BrowsePagesTest
{
protected:
    void SetUp() override
    {
        BrowsePagesTest::SetUp();
        // A signed-in session is stored before any AppRun starts; every UI test here waits for
        // homeScreen.
        AuthStorage::writeSession(true, {{"username", "ana"}});
    }

    /// The page of tab `index`, once the shell is on screen.
    static QQuickItem *page(AppRun &app, int index)
    {
        QQuickItem *pages = app.need(QStringLiteral("homePages"));
        // Pages are children of homePages in tab order. value returns null for an index past the
        // last page, which the callers assert against.
        return pages ? pages->childItems().value(index) : nullptr;
    }

    /// Clicks `item` and checks that the title's page opens on top showing
    /// `name`, then goes back.
    static void openAndReturn(AppRun &app, QQuickItem *item, const QString &name)
    {
        app.click(item);
        // The detail screen opens on top of the home shell. Going back must return to homeScreen
        // before the test continues.
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
        EXPECT_EQ(app.currentScreen()->property("title").toString(), name);
        app.click(QStringLiteral("detailBack"));
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    }
};

} // namespace

TEST_F(BrowsePagesUiTest, RandomPageShowsTheSeededDrawAndRefreshes)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.click(QStringLiteral("navTab3"));
    QQuickItem *random = page(app, 3);
    ASSERT_NE(random, nullptr);
    // The page's controller object is reached through the QObject tree, so the test can read its
    // catalogue and recompute draws.
    auto *controller = random->findChild<RandomScreen *>();
    ASSERT_NE(controller, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->ready(); }, 10000));
    const QList<Movie> all = controller->catalogue();

    // Compares the names of the visible cards, in reading order, with draw `refreshes`. It retries
    // for up to 5 seconds while the view updates.
    auto cardsShow = [&](int refreshes) {
        const QStringList expected = namesOf(RandomScreen::_pickRandom(all, refreshes));
        return QTest::qWaitFor(
            [&] {
                return accessibleNames(findAllVisible(random, QStringLiteral("randomCard"))) ==
                       expected;
            },
            5000);
    };
    // On failure the names actually shown are printed for comparison.
    EXPECT_TRUE(cardsShow(0)) << accessibleNames(
                                     findAllVisible(random, QStringLiteral("randomCard")))
                                     .join(QStringLiteral(", "))
                                     .toStdString();
    EXPECT_EQ(textOf(app.need(QStringLiteral("randomTitle"))), QStringLiteral("Random"));
    EXPECT_EQ(
        textOf(app.need(QStringLiteral("randomSubtitle"))),
        QStringLiteral("A fresh mix of 10 random movies and TV shows every time you refresh."));
    // Every card is at most 280 wide and exactly 330 high.
    for (QQuickItem *card : findAllVisible(random, QStringLiteral("randomCard"))) {
        EXPECT_LE(card->width(), 280);
        EXPECT_EQ(card->height(), 330);
    }
    waitForPosters(random);
    saveShot(app.window(), QStringLiteral("random-1280x800"));

    app.click(QStringLiteral("refreshButton"));
    EXPECT_TRUE(cardsShow(1));
    // Another tab and back: the same picks.
    app.click(QStringLiteral("navTab0"));
    app.click(QStringLiteral("navTab3"));
    EXPECT_TRUE(cardsShow(1));

    app.resize(800, 600);
    for (QQuickItem *card : findAllVisible(random, QStringLiteral("randomCard")))
        EXPECT_LE(card->width(), 280);
    waitForPosters(random);
    saveShot(app.window(), QStringLiteral("random-800x600"));

    const QList<QQuickItem *> cards = findAllVisible(random, QStringLiteral("randomCard"));
    ASSERT_FALSE(cards.isEmpty());
    // The cards were just matched to draw 1 in order, so the top-left card opens that draw's first
    // title.
    openAndReturn(app, cards.first(), RandomScreen::_pickRandom(all, 1).first().name);
}

TEST_F(BrowsePagesUiTest, UpdatesPageShowsRecentTitlesWithTheirRibbonAndRating)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.click(QStringLiteral("navTab6"));
    QQuickItem *updates = page(app, 6);
    ASSERT_NE(updates, nullptr);
    auto *controller = updates->findChild<UpdatesScreen *>();
    ASSERT_NE(controller, nullptr);
    // Rows are created asynchronously once the answer arrives, so the test waits for the first
    // one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !findAllVisible(updates, QStringLiteral("updatesRow")).isEmpty(); }, 10000));

    const QList<QQuickItem *> rows = findAllVisible(updates, QStringLiteral("updatesRow"));
    const QStringList modelNames = rowNames(controller->titles(), PickedTitlesModel::NameRole);
    // The view creates only the rows in sight. These must match the model's leading names, and
    // there are fewer than 12 of them.
    EXPECT_EQ(accessibleNames(rows), modelNames.mid(0, rows.size()));
    EXPECT_LT(rows.size(), 12) << "only the rows in view are made";
    for (int i = 0; i < rows.size(); ++i) {
        const Movie m = controller->titles()->movieAt(i);
        EXPECT_EQ(textOf(findVisibleItem(rows.at(i), QStringLiteral("updatesRating"))),
                  QString::number(m.rating, 'f', 1));
        EXPECT_EQ(textOf(findVisibleItem(rows.at(i), QStringLiteral("updatesKind"))),
                  m.isTv ? QStringLiteral("TV Show") : QStringLiteral("Movie"));
        EXPECT_NE(findVisibleItem(rows.at(i), QStringLiteral("posterRibbon")), nullptr)
            << "the ribbon always shows here";
    }
    waitForPosters(updates);
    saveShot(app.window(), QStringLiteral("updates-1280x800"));
    app.resize(800, 600);
    waitForPosters(updates);
    saveShot(app.window(), QStringLiteral("updates-800x600"));
    openAndReturn(app, rows.first(), modelNames.first());
}

TEST_F(BrowsePagesUiTest, FavoritesPageShowsStoredValuesAndReadsAgainOnEachVisit)
{
    const QList<Movie> all = catalogue();
    // The first title with both a rating and a description is chosen, so the first row can show
    // values taken from the catalogue.
    const auto rated = std::find_if(all.begin(), all.end(), [](const Movie &m) {
        return m.rating > 0 && !m.description.isEmpty();
    });
    ASSERT_NE(rated, all.end());
    HistoryDb &db = HistoryDb::instance();
    waitTask(db.upsertFavorite(favoriteOf(*rated, 2000)));
    waitTask(db.upsertFavorite(goneFavorite(1000)));

    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    app.click(QStringLiteral("navTab5"));
    QQuickItem *favorites = page(app, 5);
    ASSERT_NE(favorites, nullptr);
    auto rowsShown = [&](int count) {
        return QTest::qWaitFor(
            [&] {
                return findAllVisible(favorites, QStringLiteral("favoriteRow")).size() == count;
            },
            10000);
    };
    ASSERT_TRUE(rowsShown(2));
    QList<QQuickItem *> rows = findAllVisible(favorites, QStringLiteral("favoriteRow"));
    EXPECT_EQ(accessibleNames(rows), (QStringList{rated->name, QStringLiteral("Gone Title")}));

    // The catalogue's title completes the first; the second stands alone.
    EXPECT_EQ(textOf(findVisibleItem(rows.at(0), QStringLiteral("favoriteRating"))),
              QString::number(rated->rating, 'f', 1));
    EXPECT_EQ(textOf(findVisibleItem(rows.at(0), QStringLiteral("favoriteDescription"))),
              rated->description);
    EXPECT_EQ(textOf(findVisibleItem(rows.at(1), QStringLiteral("favoriteYearGenres"))),
              QStringLiteral("1999 - Drama/Mystery"));
    EXPECT_EQ(textOf(findVisibleItem(rows.at(1), QStringLiteral("favoriteDurationLine"))),
              QStringLiteral("1h 30m \u2022 Movie"));
    EXPECT_EQ(findVisibleItem(rows.at(1), QStringLiteral("favoriteRatingLine")), nullptr);
    EXPECT_EQ(findVisibleItem(rows.at(1), QStringLiteral("favoriteDescription")), nullptr);
    waitForPosters(favorites);
    saveShot(app.window(), QStringLiteral("favorites-1280x800"));

    // Marked while another page shows: there on the next visit.
    app.click(QStringLiteral("navTab0"));
    const Movie another = *std::find_if(all.begin(), all.end(),
                                        [&](const Movie &m) { return m.keyId != rated->keyId; });
    // Added with addedAt 3000 while another tab shows. The next visit must read again and put it
    // first.
    waitTask(db.upsertFavorite(favoriteOf(another, 3000)));
    app.click(QStringLiteral("navTab5"));
    ASSERT_TRUE(rowsShown(3));
    rows = findAllVisible(favorites, QStringLiteral("favoriteRow"));
    EXPECT_EQ(accessibleNames(rows).first(), another.name);

    app.resize(800, 600);
    waitForPosters(favorites);
    saveShot(app.window(), QStringLiteral("favorites-800x600"));
    // Gone Title has the lowest addedAt, 1000, so it is the last row.
    openAndReturn(app, rows.last(), QStringLiteral("Gone Title"));

    // None left: the message.
    removeFavorites();
    app.click(QStringLiteral("navTab0"));
    app.click(QStringLiteral("navTab5"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            QQuickItem *message = app.find(QStringLiteral("favoritesMessage"));
            return message && textOf(message) == QStringLiteral("No favorites yet");
        },
        10000));
}
