// The detail page as the user sees it, against the devserver: which cards a
// movie and a show have, the side-by-side and stacked layouts around a body
// width of 980, the page laid out afresh on every resize, the sheets, the
// season drop-down, the tiles and buttons that open other screens, and the
// trailer and player screens it opens.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "models/movie.h"
#include "screens/detail/detail_rules.h"
#include "screens/detail/detail_screen.h"
#include "app/movie_list_handle.h"
#include "app/navigator.h"
#include "services/app_context.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// Gathers, through findAll, the items under root named objectName into a fresh list, so callers
// can count or walk them; the list is empty when nothing matches.
QList<QQuickItem *> allVisible(QQuickItem *root, const QString &objectName)
{
    QList<QQuickItem *> out;
    findAll(root, objectName, out);
    return out;
}

// Maps the item's top-left corner into scene coordinates, so items with different parents (poster
// and hero content, the two cards, the sheet's buttons) can be compared by position.
QPointF scenePos(QQuickItem *item)
{
    return item->mapToScene(QPointF(0, 0));
}

/// The sample catalogue as the devserver serves it.
const QList<Movie> &catalogue()
{
    // A function-local static, filled once by the lambda on the first call: the fetch runs and is
    // waited for only once in the process, and every later call returns the same list.
    static const QList<Movie> titles = [] {
        return waitTask(AppContext::current().makeApiService().fetchMovies());
    }();
    return titles;
}

// A linear search by exact name; the first match wins. A miss records a non-fatal failure and
// returns a default Movie, so the calling test goes on and fails at a later check.
Movie titleNamed(const QString &name)
{
    for (const Movie &m : catalogue()) {
        if (m.name == name)
            return m;
    }
    ADD_FAILURE() << "no sample title " << name.toStdString();
    return {};
}

/// A show of the sample catalogue with at least two seasons in the episode
/// database (the devserver gives each show between one and four).
Movie showWithSeasons()
{
    // One service for every season fetch below.
    const ApiService api = AppContext::current().makeApiService();
    for (const Movie &m : catalogue()) {
        // Only shows can have seasons, so movies are skipped.
        if (!m.isTv)
            continue;
        // Tries the keys detail_rules gives for the title, in their order, until one yields
        // seasons.
        for (const QString &key : detail_rules::_firebaseKeysForMovie(m)) {
            const QList<TvSeason> seasons = waitTask(api.fetchTvSeasonsFromFirebase(key));
            // The first show found with two or more seasons is the one returned.
            if (seasons.size() >= 2)
                return m;
            // A key that yields exactly one season ends the search for this show, and the next
            // show is tried; only an empty result moves on to the next key.
            if (!seasons.isEmpty())
                break;
        }
    }
    // Reached when no show qualified; the default Movie returned makes the caller's later asserts
    // fail.
    ADD_FAILURE() << "no sample show has two seasons";
    return {};
}

class DetailScreenTest : public ::testing::Test
{
protected:
    // Each test starts from a fresh world; the tests that count world().opener->opened rely on it
    // starting empty.
    void SetUp() override { resetWorld(); }

    /// Starts the app, opens the page of `movie` on top of the first screen
    /// and waits until it shows.
    bool open(AppRun &app, const Movie &movie)
    {
        // The page is pushed on top of the first screen, so that screen must be showing before the
        // push.
        if (!app.waitForScreen(QStringLiteral("loginScreen")))
            return false;
        // The movie travels as the "movie" input, wrapped in a QVariant.
        Navigator::instance()->push(QStringLiteral("DetailScreen"),
                                    {{QStringLiteral("movie"), QVariant::fromValue(movie)}});
        if (!app.waitForScreen(QStringLiteral("detailScreen")))
            return false;
        // page and controller are kept in the fixture for the other helpers; open() returns false
        // when the page has no DetailScreen child, and each caller's ASSERT_TRUE stops the test
        // before either is used.
        page = app.currentScreen();
        controller = page->findChild<DetailScreen *>();
        return controller != nullptr;
    }

    /// Waits until the page's reads have all arrived.
    bool settled()
    {
        // qWaitFor keeps processing events while it polls; the result is false if any of the four
        // loading flags is still set after 10 seconds.
        return QTest::qWaitFor(
            [&] {
                return !controller->castLoading() && !controller->relatedLoading() &&
                       !controller->seasonsLoading() && !controller->episodesLoading();
            },
            10000);
    }

    /// The present layout root (its name is the layout key).
    QQuickItem *layoutRoot() const { return findVisibleItem(page, controller->layoutKey()); }

    /// Waits for the next frame: positioners and lists place their items
    /// only when a frame is prepared, so positions read before it may be old.
    static void nextFrame(QQuickWindow *window)
    {
        // The spy is made before update(), so a swap that comes at once is still counted.
        QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
        window->update();
        // A non-fatal check, so the caller goes on even without a frame.
        EXPECT_TRUE(swapped.wait(3000)) << "no frame came";
    }

    /// Scrolls the body so that `item` is in view, laid out where it shows.
    void reveal(QQuickItem *item)
    {
        // ASSERT_* in a void helper returns only from reveal, not from the test.
        ASSERT_NE(item, nullptr);
        // One frame first, so the item's position below is current.
        nextFrame(item->window());
        QQuickItem *flick = findVisibleItem(page, QStringLiteral("detailBody"));
        ASSERT_TRUE(flick && item);
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        // The item's top in the scrolled content's coordinates, i.e. the contentY that would put
        // it at the top of the body.
        const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
        // The largest scroll possible: with contentHeight 2000 and height 700 it is 1300, and it
        // is 0 when the content fits.
        const qreal last =
            std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
        // Leaves 20 pixels above the item and clamps into 0 to last: an item at 1500 scrolls to
        // 1300, one at 10 scrolls to 0.
        flick->setProperty("contentY", std::max(0.0, std::min(top - 20, last)));
        // A second frame, so lists place their items for the new scroll position before the caller
        // reads or clicks.
        nextFrame(item->window());
    }

    /// One of the page's bottom sheets ("moreDrawer", "reportDrawer").
    QObject *sheet(const char *objectName) const
    {
        // findChild searches all descendants by object name and returns null when there is none.
        return page->findChild<QObject *>(QString::fromLatin1(objectName));
    }

    /// Opens a sheet with its button and waits until it has slid in.
    bool openSheet(AppRun &app, const char *button, const char *drawer)
    {
        // Returns false without clicking when the page has no such sheet.
        QObject *popup = sheet(drawer);
        if (!popup)
            return false;
        app.click(QString::fromLatin1(button));
        // Waits up to 3 seconds for the sheet's "opened" property to turn true.
        return QTest::qWaitFor([&] { return popup->property("opened").toBool(); }, 3000);
    }

    // Both are set by open() and are null before it; the items belong to the running app's scene.
    QQuickItem *page = nullptr;
    DetailScreen *controller = nullptr;
};

} // namespace

TEST_F(DetailScreenTest, CardsFollowTheKindOfTitle)
{
    // A copy of a sample title with its tmdbId emptied; the third case expects such a title to
    // have no cast card.
    Movie noCast = titleNamed(QStringLiteral("Inception"));
    noCast.tmdbId.clear();
    // Each case gives a title and whether the cast card, the episodes card and the download button
    // should be there.
    const struct
    {
        Movie movie;
        bool cast, episodes, download;
    } cases[] = {
        {titleNamed(QStringLiteral("Thor")), true, false, true},
        {titleNamed(QStringLiteral("Stranger Things")), true, true, false},
        {noCast, false, false, true},
    };
    // Each case runs its own app, which is torn down at the end of the iteration.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.movie.name.toStdString());
        AppRun app;
        // open() reassigns page and controller for this app.
        ASSERT_TRUE(open(app, c.movie));
        ASSERT_TRUE(settled());
        // Presence is compared with the case, so a card that appears where it should not fails as
        // well.
        EXPECT_EQ(findVisibleItem(page, QStringLiteral("castCard")) != nullptr, c.cast);
        EXPECT_EQ(findVisibleItem(page, QStringLiteral("episodesCard")) != nullptr, c.episodes);
        EXPECT_EQ(findVisibleItem(page, QStringLiteral("detailDownload")) != nullptr, c.download);
        // These cards and buttons are expected for every case.
        for (const char *always :
             {"heroCard", "overviewCard", "detailsCard", "relatedCard", "detailPlay",
              "detailTrailer", "detailFavourite", "detailReport", "detailMore"})
            EXPECT_NE(findVisibleItem(page, QString::fromLatin1(always)), nullptr) << always;

        // The hero: the name in capitals, the rating chip, then one chip per genre.
        QQuickItem *name = findVisibleItem(page, QStringLiteral("detailName"));
        // The name is upper-cased and shown as plain text, so markup in a title's name is not
        // interpreted.
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->property("text").toString(), c.movie.name.toUpper());
        EXPECT_EQ(name->property("textFormat").toInt(), int(Qt::PlainText));
        // The chips are compared in the order they are found, so their order must match genres().
        QStringList chips;
        for (QQuickItem *chip : allVisible(page, QStringLiteral("genreChip")))
            chips << accessibleName(chip);
        EXPECT_EQ(chips, c.movie.genres());
        // The chip's accessible name is the controller's rating text.
        EXPECT_EQ(accessibleName(findVisibleItem(page, QStringLiteral("ratingChip"))),
                  controller->ratingChip());
        // Filled and outline stars make five together: with filledStars 3 there are 3 filled and 2
        // outline.
        EXPECT_EQ(allVisible(page, QStringLiteral("starFilled")).size(), controller->filledStars());
        EXPECT_EQ(allVisible(page, QStringLiteral("starOutline")).size(),
                  5 - controller->filledStars());

        // The cast row shows the credits that came back.
        if (c.cast) {
            // Credits can appear after the loading flags clear, so this waits up to 5 seconds for
            // at least one.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !allVisible(page, QStringLiteral("castCredit")).isEmpty(); }, 5000));
        }
        // Every related title the controller picked has its tile.
        if (controller->related()->rowCount() > 0) {
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return !allVisible(page, QStringLiteral("relatedTile")).isEmpty(); }, 5000));
        }
    }
}

TEST_F(DetailScreenTest, ButtonsAndCardsAreNamedForAssistiveTechnology)
{
    // A show, so the episodes card and the season picker are there too.
    AppRun app;
    ASSERT_TRUE(open(app, titleNamed(QStringLiteral("Stranger Things"))));
    ASSERT_TRUE(settled());
    const struct
    {
        const char *objectName;
        QString name;
    } cases[] = {
        {"detailBack", "Back"},
        {"detailSearch", "Search"},
        {"detailTrailer", "Trailer"},
        {"detailFavourite", "Favourite"},
        {"detailReport", "Report"},
        {"detailMore", "More"},
        {"overviewCard", "Overview"},
        {"detailsCard", "Details"},
        {"castCard", "Cast"},
        {"episodesCard", "Episodes"},
        {"relatedCard", "Related"},
        {"seasonPicker", "Season"},
        {"heroCard", "Stranger Things"},
        {"detailPlay", controller->playLabel()},
    };
    // The object name is streamed with each failure, so the message shows which item is misnamed.
    for (const auto &c : cases)
        EXPECT_EQ(accessibleName(findVisibleItem(page, QString::fromLatin1(c.objectName))), c.name)
            << c.objectName;
    // Episode tiles only need a name of some kind, as each tile's text depends on its episode.
    for (QQuickItem *tile : allVisible(page, QStringLiteral("episodeTile")))
        EXPECT_FALSE(accessibleName(tile).isEmpty());
    for (QQuickItem *button : allVisible(page, QStringLiteral("episodeDownload")))
        EXPECT_EQ(accessibleName(button), "Download");
}

TEST_F(DetailScreenTest, LayoutSwitchesAtABodyWidthOf980)
{
    // The app starts 1100 pixels wide, in the wide layout.
    AppRun app(QSize(1100, 800));
    ASSERT_TRUE(open(app, titleNamed(QStringLiteral("Stranger Things"))));
    ASSERT_TRUE(settled());

    // The body takes the window's whole width, so the window's width is
    // the width the layout goes by.
    QQuickItem *body = findVisibleItem(page, QStringLiteral("detailBody"));
    ASSERT_NE(body, nullptr);
    // Equal widths mean the window's width alone decides the layout.
    EXPECT_EQ(body->width(), app.window()->width());

    const struct
    {
        int width;
        bool wide;
    } cases[] = {{979, false}, {980, true}, {1280, true}, {800, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const QString before = controller->layoutKey();
        app.resize(c.width, 700);
        // The layout key changes with each lay-out, so a new key shows the page has been laid out
        // again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->layoutKey() != before; }, 3000));
        QQuickItem *root = nullptr;
        // root is assigned inside the lambda, so after the wait it holds the root carrying the new
        // key.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (root = layoutRoot()) != nullptr; }, 3000));
        ASSERT_NE(root, nullptr);
        QQuickItem *layout = findVisibleItem(root, QStringLiteral("detailLayout"));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->property("wide").toBool(), c.wide);

        // Inner parts of the hero and the two cards, looked up under the present root only.
        QQuickItem *poster = findVisibleItem(root, QStringLiteral("_HeroPoster"));
        QQuickItem *content = findVisibleItem(root, QStringLiteral("_HeroContent"));
        QQuickItem *overview = findVisibleItem(root, QStringLiteral("overviewCard"));
        QQuickItem *details = findVisibleItem(root, QStringLiteral("detailsCard"));
        ASSERT_TRUE(poster && content && overview && details);
        if (c.wide) {
            // Side by side, tops aligned; overview and details 7 to 3.
            EXPECT_EQ(scenePos(poster).y(), scenePos(content).y());
            // Content starts right of the poster's right edge, with a gap.
            EXPECT_GT(scenePos(content).x(), scenePos(poster).x() + poster->width());
            EXPECT_EQ(scenePos(overview).y(), scenePos(details).y());
            // The widths keep a 7 to 3 ratio within 0.01: widths 700 and 300 give 2.333.
            EXPECT_NEAR(overview->width() / details->width(), 7.0 / 3.0, 0.01);
        } else {
            // Stacked: the content begins at or below the poster's bottom edge, and details below
            // overview.
            EXPECT_GE(scenePos(content).y(), scenePos(poster).y() + poster->height());
            EXPECT_GE(scenePos(details).y(), scenePos(overview).y() + overview->height());
            // In the stacked layout both cards span the same width.
            EXPECT_EQ(overview->width(), details->width());
        }
        // The episodes card is headed only in the wide layout.
        QQuickItem *episodes = findVisibleItem(root, QStringLiteral("episodesCard"));
        ASSERT_NE(episodes, nullptr);
        QQuickItem *heading = findVisibleItem(episodes, QStringLiteral("cardHeading"));
        // Presence of the heading must match the layout case.
        EXPECT_EQ(heading != nullptr, c.wide);
        if (heading) {
            EXPECT_EQ(heading->property("text").toString(), "Episodes");
        }
    }
    // The last case left the window at 800 by 700, which the shot's name records.
    saveShot(app.window(), QStringLiteral("detail_show_800x700"));
}

TEST_F(DetailScreenTest, EachChangeOfTheWindowsMetricsLaysThePageOutAfreshOnce)
{
    AppRun app(QSize(1280, 800));
    ASSERT_TRUE(open(app, titleNamed(QStringLiteral("Thor"))));
    // The first lay-out carries generation 0 in its key.
    EXPECT_EQ(controller->layoutKey(), "detail_layout_0");
    // A QPointer turns null when its item is destroyed, which is how the test sees the old layout
    // let go.
    QPointer<QQuickItem> first = findVisibleItem(page, QStringLiteral("detailLayout"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(layoutRoot(), nullptr);
    // The spy is made before the first resize, so every raise is counted.
    QSignalSpy raised(controller, &DetailScreen::layoutGenerationChanged);

    // Real resizes of the window: width and height together, then each alone.
    const struct
    {
        QSize size;
        const char *key;
    } resizes[] = {{{1200, 700}, "detail_layout_1"},
                   {{1100, 700}, "detail_layout_2"},
                   {{1100, 650}, "detail_layout_3"}};
    // The first resize changes both width and height, the second only the width, the third only
    // the height.
    int expected = 0;
    for (const auto &c : resizes) {
        SCOPED_TRACE(c.key);
        app.resize(c.size.width(), c.size.height());
        ++expected;
        // Waits for at least one new raise; the exact count is checked after the next frame.
        EXPECT_TRUE(QTest::qWaitFor([&] { return raised.size() >= expected; }, 3000));
        // Both halves of the resize have been handled by the next frame.
        nextFrame(app.window());
        // An extra raise from the width and height being handled apart would show up here as a
        // count above expected.
        EXPECT_EQ(raised.size(), expected) << "one raise per resize";
        EXPECT_EQ(controller->layoutKey(), QString::fromLatin1(c.key));
        EXPECT_NE(layoutRoot(), nullptr) << "the root carries the new key";
    }
    // The old layout was let go of, not updated in place.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 3000));
    EXPECT_NE(findVisibleItem(page, QStringLiteral("detailLayout")), nullptr);

    // The screen or its pixel ratio changing at the same size, as the page
    // reports it to its controller.
    QQuickWindow *window = app.window();
    const qreal ratio = window->devicePixelRatio();
    // An empty name stands for the window having no screen.
    const QString screen = window->screen() ? window->screen()->name() : QString();
    const struct
    {
        qreal ratio;
        QString screen;
        const char *key;
    } metrics[] = {
        {ratio, screen, "detail_layout_3"},                             // nothing changed
        {ratio * 2, screen, "detail_layout_4"},                         // another ratio
        {ratio * 2, screen, "detail_layout_4"},                         // reported again
        {ratio * 2, QStringLiteral("other screen"), "detail_layout_5"}, // another screen
        {ratio, screen, "detail_layout_6"},                             // both back at once
    };
    for (const auto &c : metrics) {
        SCOPED_TRACE(c.key);
        // Width and height are the window's own, so only the ratio or the screen differs from what
        // was last reported.
        controller->metricsChanged(window->width(), window->height(), c.ratio, c.screen);
        // The key is read without waiting, so it must be updated by the time metricsChanged
        // returns; the root with that key may come later.
        EXPECT_EQ(controller->layoutKey(), QString::fromLatin1(c.key));
        EXPECT_TRUE(QTest::qWaitFor([&] { return layoutRoot() != nullptr; }, 3000));
    }
}

TEST_F(DetailScreenTest, ScreenshotsOfAMovieAndAShow)
{
    const struct
    {
        const char *name;
        const char *shot;
    } titles[] = {{"Thor", "detail_movie"}, {"Stranger Things", "detail_show"}};
    // Two titles at two sizes make four runs, each with a fresh app.
    const QSize sizes[] = {{1280, 800}, {800, 600}};
    for (const auto &t : titles) {
        for (const QSize size : sizes) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(size.width()));
            AppRun app(size);
            ASSERT_TRUE(open(app, titleNamed(QString::fromLatin1(t.name))));
            ASSERT_TRUE(settled());
            QQuickItem *poster = findVisibleItem(page, QStringLiteral("heroPosterImage"));
            ASSERT_NE(poster, nullptr);
            // The shot waits until the poster image has loaded, up to 5 seconds.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] {
                    return poster->property("status").toInt() == 1; /* Image.Ready */
                },
                5000));
            // For example "_1280x800", appended to the title's shot name.
            const QString suffix = QStringLiteral("_%1x%2").arg(size.width()).arg(size.height());
            saveShot(app.window(), QString::fromLatin1(t.shot) + suffix);
            // Further down: the cast, episodes and related rows.
            if (QQuickItem *cast = findVisibleItem(page, QStringLiteral("castCard")))
                reveal(cast);
            saveShot(app.window(), QString::fromLatin1(t.shot) + suffix + QStringLiteral("_lower"));
        }
    }
}

TEST_F(DetailScreenTest, FavouriteTileFollowsTheToggle)
{
    AppRun app;
    ASSERT_TRUE(open(app, titleNamed(QStringLiteral("Dark"))));
    ASSERT_TRUE(settled());
    QQuickItem *favourite = app.need(QStringLiteral("detailFavourite"));
    ASSERT_NE(favourite, nullptr);
    QQuickItem *icon = findVisibleItem(favourite, QStringLiteral("detailActionIcon"));
    ASSERT_NE(icon, nullptr);
    // The starting state is read from the controller, so the test works whether or not the title
    // starts as a favourite.
    const bool start = controller->isFavorite();
    EXPECT_EQ(icon->property("filled").toBool(), start);
    // Two clicks toggle away and back, so the title ends as it started.
    for (bool expected : {!start, start}) {
        app.click(favourite);
        // Waits for the controller's state; the icon is then expected to follow at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return controller->isFavorite() == expected; }, 5000));
        EXPECT_EQ(icon->property("filled").toBool(), expected);
    }
}

TEST_F(DetailScreenTest, ReportSheetStartsEmptyAndClosesOnceStored)
{
    AppRun app;
    ASSERT_TRUE(open(app, titleNamed(QStringLiteral("Thor"))));
    // The spy counts stored reports across both rounds.
    QSignalSpy stored(controller, &DetailScreen::reportStored);
    QObject *drawer = sheet("reportDrawer");
    ASSERT_NE(drawer, nullptr);

    // The first round types a text, the second submits an empty field, so an empty report is
    // stored too.
    for (const QString &typed : {QStringLiteral("No sound"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        ASSERT_TRUE(openSheet(app, "detailReport", "reportDrawer"));
        QQuickItem *field = app.need(QStringLiteral("reportText"));
        ASSERT_NE(field, nullptr);
        // The field's accessible name is its placeholder text.
        EXPECT_EQ(accessibleName(field), "Describe the issue...");
        // Each opening starts with an empty field, whatever was typed before.
        EXPECT_EQ(field->property("text").toString(), QString());
        EXPECT_EQ(app.need(QStringLiteral("reportHeading"))->property("text").toString(),
                  "Report an issue");
        QQuickItem *cancel = app.need(QStringLiteral("reportCancel"));
        QQuickItem *submit = app.need(QStringLiteral("reportSubmit"));
        ASSERT_TRUE(cancel && submit);
        // Cancel and submit have the same width and share one row.
        EXPECT_EQ(cancel->width(), submit->width());
        EXPECT_EQ(scenePos(cancel).y(), scenePos(submit).y());

        // Typing is skipped for the empty round.
        if (!typed.isEmpty())
            app.type(QStringLiteral("reportText"), typed);
        EXPECT_EQ(field->property("text").toString(), typed);
        // Counting from before, so each round needs a report of its own.
        const int before = stored.size();
        app.click(submit);
        EXPECT_TRUE(QTest::qWaitFor([&] { return stored.size() > before; }, 5000));
        // The sheet closes within 3 seconds once a report has been stored.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 3000))
            << "the sheet closes once the report is stored";
    }

    // Cancel closes the sheet without storing anything.
    ASSERT_TRUE(openSheet(app, "detailReport", "reportDrawer"));
    // Cancel must leave the number of stored reports unchanged.
    const int before = stored.size();
    app.click(QStringLiteral("reportCancel"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 3000));
    EXPECT_EQ(stored.size(), before);
}

TEST_F(DetailScreenTest, MoreInfoClosesTheSheetOnlyWhenTheAddressOpens)
{
    const struct
    {
        const char *name;
        bool opens;
    } cases[] = {{"Thor", true}, {"Hamilton", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs only once per test, so the world is reset for each case to start with an
        // empty opener list.
        resetWorld();
        const Movie movie = titleNamed(QString::fromLatin1(c.name));
        AppRun app;
        ASSERT_TRUE(open(app, movie));
        QObject *drawer = sheet("moreDrawer");
        ASSERT_NE(drawer, nullptr);
        ASSERT_TRUE(openSheet(app, "detailMore", "moreDrawer"));
        QQuickItem *entry = app.need(QStringLiteral("moreInfo"));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(accessibleName(entry), "More Info");
        app.click(entry);
        if (c.opens) {
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !drawer->property("visible").toBool(); }, 3000));
            // Exactly one address is handed over per click.
            ASSERT_EQ(world().opener->opened.size(), 1);
            // The address handed over is the title's address with surrounding whitespace trimmed.
            EXPECT_EQ(world().opener->opened.at(0), QUrl(movie.imdbUrl.trimmed()));
        } else {
            // Closing would have ended "opened" at once, as the sheet starts to slide out.
            EXPECT_TRUE(drawer->property("opened").toBool()) << "the sheet stays open";
            EXPECT_TRUE(world().opener->opened.isEmpty());
        }
    }
}

TEST_F(DetailScreenTest, SeasonPickerChoosesTheSeasonShown)
{
    // Chosen so there is a second season to switch to.
    const Movie show = showWithSeasons();
    AppRun app;
    ASSERT_TRUE(open(app, show));
    ASSERT_TRUE(settled());
    ASSERT_GE(controller->seasonNames().size(), 2);
    QQuickItem *picker = app.need(QStringLiteral("seasonPicker"));
    ASSERT_NE(picker, nullptr);
    // The picker starts on the first season, and the tiles shown match the episodes model.
    EXPECT_EQ(picker->property("displayText").toString(), controller->seasonNames().at(0));
    EXPECT_EQ(allVisible(page, QStringLiteral("episodeTile")).size(),
              controller->episodes()->rowCount());

    // Scrolls the picker into view so the click lands on it.
    reveal(picker);
    app.click(picker);
    QList<QQuickItem *> options;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Searched across the whole window, so options placed outside the page are found too.
            options = allVisible(app.window()->contentItem(), QStringLiteral("seasonOption"));
            // Waits until there is one option for each season name.
            return options.size() == controller->seasonNames().size();
        },
        3000));
    // Sorted by vertical position, so options.at(1) is the second option from the top, whatever
    // order they were found in.
    std::sort(options.begin(), options.end(),
              [](QQuickItem *a, QQuickItem *b) { return scenePos(a).y() < scenePos(b).y(); });
    EXPECT_EQ(options.at(1)->property("text").toString(), controller->seasonNames().at(1));
    auto *list = picker->property("popup").value<QObject *>();
    ASSERT_NE(list, nullptr);
    // The click comes only once the popup reports it is opened.
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->property("opened").toBool(); }, 3000));
    app.click(options.at(1));
    // Choosing the second option makes season index 1 the selected one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return controller->selectedSeasonIndex() == 1; }, 3000));
    // The episodes of the new season are read again, so this waits until loading is over.
    EXPECT_TRUE(settled());
    // The picker is looked up afresh rather than the earlier pointer reused.
    picker = app.need(QStringLiteral("seasonPicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->property("displayText").toString(), controller->seasonNames().at(1));
    EXPECT_EQ(allVisible(page, QStringLiteral("episodeTile")).size(),
              controller->episodes()->rowCount());
}

TEST_F(DetailScreenTest, TilesOpenWhatTheyShow)
{
    AppRun app;
    ASSERT_TRUE(open(app, titleNamed(QStringLiteral("Stranger Things"))));
    ASSERT_TRUE(settled());
    // Kept to check that going back returns to this very page.
    QQuickItem *const detail = page;

    // A cast credit opens the person's page in the browser.
    QQuickItem *credit = nullptr;
    // credit is assigned inside the lambda once a cast credit is showing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (credit = findVisibleItem(page, QStringLiteral("castCredit"))) != nullptr; },
        5000));
    reveal(credit);
    app.click(credit);
    // Exactly one address is expected from the click.
    EXPECT_TRUE(QTest::qWaitFor([&] { return world().opener->opened.size() == 1; }, 3000));
    if (!world().opener->opened.isEmpty()) {
        // Checked only when something was opened, so an empty list fails just at the wait above.
        EXPECT_TRUE(world().opener->opened.at(0).path().contains(QStringLiteral("/person/")));
    }

    // A playable episode opens the player with the episode's name.
    QSignalSpy opened(controller, &DetailScreen::playerOpened);
    QQuickItem *tile = findVisibleItem(page, QStringLiteral("episodeTile"));
    ASSERT_NE(tile, nullptr);
    reveal(tile);
    app.click(tile);
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.size() == 1; }, 5000));
    // The first argument of the first signal is the map of inputs handed to the player.
    const QVariantMap inputs = opened.at(0).at(0).toMap();
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("playerScreen")));
    // The player's title, stream address and episode number each equal the inputs the signal
    // carried.
    EXPECT_EQ(app.need(QStringLiteral("playerTitle"))->property("text").toString(),
              inputs.value(QStringLiteral("title")).toString());
    EXPECT_EQ(app.currentScreen()->property("streamUrl").toString(),
              inputs.value(QStringLiteral("streamUrl")).toString());
    EXPECT_EQ(app.currentScreen()->property("episodeNumber").toInt(),
              inputs.value(QStringLiteral("episodeNumber")).toInt());
    // The picture the desktop's media controls show with the title.
    EXPECT_FALSE(inputs.value(QStringLiteral("artworkUrl")).toString().isEmpty());
    EXPECT_EQ(app.currentScreen()->property("artworkUrl").toString(),
              inputs.value(QStringLiteral("artworkUrl")).toString());
    app.click(QStringLiteral("backButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    // The same page object is on top again, not a new one.
    EXPECT_EQ(app.currentScreen(), detail);

    // A related title opens its own page on top.
    QQuickItem *related = nullptr;
    // related is assigned inside the lambda once a related tile is showing.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (related = findVisibleItem(page, QStringLiteral("relatedTile"))) != nullptr; },
        5000));
    // Read before the click, as the tile is no longer current once the new page opens.
    const QString relatedName = accessibleName(related);
    reveal(related);
    const int depth = app.depth();
    app.click(related);
    // The new page is pushed on top, one level deeper, rather than replacing this one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.depth() == depth + 1; }, 3000));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_NE(app.currentScreen(), detail);
    // The new page is named after the related title.
    EXPECT_EQ(accessibleName(app.currentScreen()), relatedName);
}

TEST_F(DetailScreenTest, GenreChipAndSearchButtonOpenTheirScreens)
{
    const Movie movie = titleNamed(QStringLiteral("Thor"));
    ASSERT_FALSE(movie.genres().isEmpty());
    // The first genre of the sample title is the one whose chip gets clicked.
    const QString genre = movie.genres().first();
    // Every title whose genre text holds the genre, in any letter case.
    QStringList ofGenre;
    for (const Movie &m : catalogue()) {
        if (m.info.toLower().contains(genre.toLower()))
            ofGenre << m.name;
    }
    ASSERT_FALSE(ofGenre.isEmpty());

    AppRun app;
    ASSERT_TRUE(open(app, movie));
    QQuickItem *const detail = page;
    QQuickItem *chip = nullptr;
    // If more than one chip matches, the last one found is used.
    for (QQuickItem *c : allVisible(page, QStringLiteral("genreChip"))) {
        if (accessibleName(c) == genre)
            chip = c;
    }
    ASSERT_NE(chip, nullptr);
    app.click(chip);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("categoryScreen")));
    QQuickItem *category = app.currentScreen();
    // The category screen is titled with the genre.
    EXPECT_EQ(category->property("title").toString(), genre);
    auto *listed = category->property("movies").value<MovieListHandle *>();
    ASSERT_NE(listed, nullptr);
    QStringList names;
    for (const Movie &m : listed->movies())
        names << m.name;
    EXPECT_EQ(names, ofGenre);
    app.click(QStringLiteral("backButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_EQ(app.currentScreen(), detail);

    // The search screen starts with the whole catalogue listed.
    app.click(QStringLiteral("detailSearch"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    auto *searched = app.currentScreen()->property("movies").value<MovieListHandle *>();
    ASSERT_NE(searched, nullptr);
    EXPECT_EQ(searched->count(), catalogue().size());
}

TEST_F(DetailScreenTest, TrailerScreenHandsTheTrailerToTheBrowser)
{
    const Movie movie = titleNamed(QStringLiteral("Thor"));
    // The title must have a trailer for the button to open.
    ASSERT_FALSE(movie.trailer.isEmpty());
    AppRun app;
    ASSERT_TRUE(open(app, movie));
    QQuickItem *const detail = page;
    app.click(QStringLiteral("detailTrailer"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("trailerPlayerScreen")));
    EXPECT_EQ(app.need(QStringLiteral("trailerTitle"))->property("text").toString(), movie.name);
    EXPECT_EQ(app.need(QStringLiteral("trailerHeading"))->property("text").toString(),
              "Watch Trailer");
    saveShot(app.window(), QStringLiteral("trailer_1280x800"));

    // The button can be pressed again; the screen stays.
    const QUrl expected =
        detail_rules::trailerUrl(AppContext::current().endpoints().trailerWatchBase, movie.trailer);
    // Each press hands the address over once more, so the list holds 1, then 2 entries, while the
    // trailer screen stays current.
    for (int press = 1; press <= 2; ++press) {
        app.click(QStringLiteral("openTrailer"));
        ASSERT_EQ(world().opener->opened.size(), press);
        EXPECT_EQ(world().opener->opened.last(), expected);
        EXPECT_EQ(app.currentScreenName(), "trailerPlayerScreen");
    }
    // Going back returns to the same detail page.
    app.click(QStringLiteral("backButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_EQ(app.currentScreen(), detail);
}

TEST_F(DetailScreenTest, PlayerWithoutAnAddressSaysSo)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
    // The player is pushed directly, with a markup title and an empty stream address.
    Navigator::instance()->push(QStringLiteral("PlayerScreen"),
                                {{QStringLiteral("title"), QStringLiteral("<b>Pilot</b>")},
                                 {QStringLiteral("streamUrl"), QString()}});
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("playerScreen")));
    QQuickItem *message = app.need(QStringLiteral("playerMessage"));
    ASSERT_NE(message, nullptr);
    // The message names what is missing.
    EXPECT_EQ(message->property("text").toString(), "Missing stream URL.");
    // Nothing but the message and the way back.
    for (const char *name : {"playerTitle", "playerVideo", "controlsOverlay", "playerGestures",
                             "bufferingCover", "volumeButton", "playerMenuButton"})
        EXPECT_EQ(findVisibleItem(app.currentScreen(), QString::fromLatin1(name)), nullptr) << name;
    // With the player the only screen pushed, going back returns to the login screen.
    app.click(QStringLiteral("backButton"));
    EXPECT_TRUE(app.waitForScreen(QStringLiteral("loginScreen")));
}
