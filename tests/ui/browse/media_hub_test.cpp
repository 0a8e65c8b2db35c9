// The media hub pages against the devserver: sections in order, the pages of
// each kind, "Continue Watching", cards and slides that open their title,
// arrows, hover, the messages, and rows that make only the cards in view.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "screens/browse/hub_row_model.h"
#include "screens/browse/media_hub_screen.h"
#include "screens/shell/home_screen.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "services/history_db.h"
#include "support/file_access.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QDateTime>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

/// The visible rows of a hub page, top to bottom.
QList<QQuickItem *> visibleSections(QQuickItem *page)
{
    QList<QQuickItem *> rows;
    findAll(page, {QStringLiteral("_SectionCarousel"), QStringLiteral("_RankedRow")}, rows);
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return rows;
}

QStringList titlesOf(const QList<QQuickItem *> &rows)
{
    QStringList out;
    for (QQuickItem *row : rows)
        out << accessibleName(row);
    return out;
}

QQuickItem *sectionNamed(QQuickItem *page, const QString &title)
{
    for (QQuickItem *row : visibleSections(page)) {
        if (accessibleName(row) == title)
            return row;
    }
    return nullptr;
}

/// The cards made in a row, in position order.
QList<QQuickItem *> cardsOf(QQuickItem *row)
{
    QList<QQuickItem *> cards;
    QQuickItem *list = findVisibleItem(row, QStringLiteral("sectionCards"));
    if (!list)
        return cards;
    QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
    const auto children = content ? content->childItems() : QList<QQuickItem *>();
    for (QQuickItem *child : children) {
        // Cards the row let go of are hidden until they are deleted.
        if (child->isVisible() &&
            QString::fromLatin1(child->metaObject()->className()).startsWith("MovieCard"))
            cards << child;
    }
    std::sort(cards.begin(), cards.end(),
              [](QQuickItem *a, QQuickItem *b) { return a->x() < b->x(); });
    return cards;
}

/// The cards of the row `row()` finds, once at least `atLeast` are laid out:
/// a row makes its cards when it is next polished, a frame or more after the
/// row itself shows.
QList<QQuickItem *> cardsOnceLaidOut(const std::function<QQuickItem *()> &row, int atLeast)
{
    QList<QQuickItem *> cards;
    // The caller checks how many came.
    static_cast<void>(QTest::qWaitFor(
        [&] {
            QQuickItem *found = row();
            cards = found ? cardsOf(found) : QList<QQuickItem *>();
            return cards.size() >= atLeast;
        },
        5000));
    return cards;
}

QStringList nonEmptySections(const HubSections &sections)
{
    QStringList out;
    for (qsizetype i = 0; i < sections.rows.size(); ++i) {
        if (!sections.rows.at(i).isEmpty())
            out << MediaHubScreen::sectionTable().at(i).title;
    }
    return out;
}

class MediaHubTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWorld();
        AuthStorage::writeSession(true, {{"username", "ana"}});
    }

    /// Starts the app and waits until the page of `tab` lays out its sections.
    bool openPage(AppRun &app, int tab)
    {
        if (!app.waitForScreen(QStringLiteral("homeScreen")))
            return false;
        pages = app.need(QStringLiteral("homePages"));
        home = app.currentScreen()->findChild<HomeScreen *>();
        if (!pages || !home)
            return false;
        if (tab != home->selectedTab())
            app.click(QStringLiteral("navTab%1").arg(tab));
        page = pages->childItems().at(tab);
        hub = page->findChild<MediaHubScreen *>();
        return hub &&
               QTest::qWaitFor([&] { return findVisibleItem(page, QStringLiteral("hubSections")); },
                               10000);
    }

    /// Scrolls the page so that `item` is in view and stays there: rows that
    /// arrive above it (a later answer) move it down, so it is scrolled to
    /// again until its place holds for a few frames.
    void reveal(QQuickItem *item)
    {
        QQuickItem *flick = findVisibleItem(page, QStringLiteral("hubSections"));
        ASSERT_TRUE(flick && item);
        auto *content = flick->property("contentItem").value<QQuickItem *>();
        qreal lastY = -1;
        int steady = 0;
        const bool settled = QTest::qWaitFor(
            [&] {
                const qreal top = item->mapToItem(content, QPointF(0, 0)).y();
                const qreal last = flick->property("contentHeight").toReal() - flick->height();
                flick->setProperty("contentY", std::max(0.0, std::min(top - 20, last)));
                const qreal y = item->mapToScene(QPointF(0, 0)).y();
                steady = qFuzzyCompare(y + 1, lastY + 1) ? steady + 1 : 0;
                lastY = y;
                return steady >= 3;
            },
            5000);
        EXPECT_TRUE(settled) << "the page kept moving";
    }

    QQuickItem *pages = nullptr;
    QQuickItem *page = nullptr;
    HomeScreen *home = nullptr;
    MediaHubScreen *hub = nullptr;
};

} // namespace

TEST_F(MediaHubTest, HomePageShowsItsSectionsInOrder)
{
    AppRun app;
    ASSERT_TRUE(openPage(app, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->latestCatalogueCount() > 0; }, 5000));
    const QList<Movie> catalogue = home->latestCatalogue();
    const HubSections expected = MediaHubScreen::_buildSections(catalogue, MediaHubMode::All, {});

    // The spacer, not the introduction, on the home page.
    EXPECT_NE(findVisibleItem(page, QStringLiteral("hubSpacer")), nullptr);
    EXPECT_EQ(findVisibleItem(page, QStringLiteral("_PageIntro")), nullptr);

    QStringList titles = titlesOf(visibleSections(page));
    if (hub->continueWatching()->rowCount() > 0) {
        ASSERT_FALSE(titles.isEmpty());
        EXPECT_EQ(titles.takeFirst(), "Continue Watching");
    }
    EXPECT_EQ(titles, nonEmptySections(expected));
    EXPECT_TRUE(titles.contains("Best TV Shows"));

    // The first cards of "Trending Now" are the most viewed titles.
    const QList<QQuickItem *> cards =
        cardsOnceLaidOut([&] { return sectionNamed(page, "Trending Now"); }, 3);
    ASSERT_GE(cards.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(accessibleName(cards.at(i)), catalogue.at(expected.rows.at(0).at(i)).name);

    // The carousel: one dot per featured title, the first slide first.
    QQuickItem *slide = findVisibleItem(page, QStringLiteral("heroSlide"));
    ASSERT_NE(slide, nullptr);
    EXPECT_EQ(accessibleName(slide), catalogue.at(expected.featured.at(0)).name);
    QList<QQuickItem *> dots;
    findAll(page, {QStringLiteral("heroDot"), QStringLiteral("heroDotCurrent")}, dots);
    EXPECT_EQ(dots.size(), expected.featured.size());
    saveShot(app.window(), QStringLiteral("media_hub_1280x800"));

    // Ranked row: numerals 1 to 10 in list order.
    QQuickItem *ranked = sectionNamed(page, "Top 10 Picks");
    ASSERT_NE(ranked, nullptr);
    QList<QQuickItem *> numerals;
    findAll(ranked, {QStringLiteral("rankNumeral")}, numerals);
    ASSERT_FALSE(numerals.isEmpty());
    std::sort(numerals.begin(), numerals.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene({0, 0}).x() < b->mapToScene({0, 0}).x();
    });
    for (int i = 0; i < numerals.size(); ++i)
        EXPECT_EQ(numerals.at(i)->property("text").toString(), QString::number(i + 1));

    app.resize(800, 600);
    saveShot(app.window(), QStringLiteral("media_hub_800x600"));
    QQuickItem *sections = findVisibleItem(page, QStringLiteral("hubSections"));
    sections->setProperty("contentY", 700);
    saveShot(app.window(), QStringLiteral("media_hub_800x600_rows"));
}

TEST_F(MediaHubTest, MoviesAndTvPagesKeepToTheirKind)
{
    AppRun app;
    const struct
    {
        int tab;
        bool isTv;
        const char *title, *subtitle, *shot;
    } cases[] = {
        {1, false, "Movies", "Browse movie picks, new arrivals, and genre collections.",
         "movies_page"},
        {2, true, "TV Shows", "Browse top shows, fresh additions, and genre collections.",
         "tv_shows_page"},
    };
    for (const auto &k : cases) {
        ASSERT_TRUE(openPage(app, k.tab)) << k.title;
        QQuickItem *intro = findVisibleItem(page, QStringLiteral("_PageIntro"));
        ASSERT_NE(intro, nullptr);
        EXPECT_EQ(findVisibleItem(intro, QStringLiteral("introTitle"))->property("text"),
                  QString::fromUtf8(k.title));
        EXPECT_EQ(findVisibleItem(intro, QStringLiteral("introSubtitle"))->property("text"),
                  QString::fromUtf8(k.subtitle));
        EXPECT_EQ(findVisibleItem(page, QStringLiteral("hubSpacer")), nullptr);
        EXPECT_FALSE(titlesOf(visibleSections(page)).contains("Best TV Shows"));

        QList<HubRowModel *> rows = hub->rowModels();
        rows << hub->featured();
        for (HubRowModel *row : rows) {
            for (int i = 0; i < row->rowCount(); ++i)
                EXPECT_EQ(row->movieAt(i).isTv, k.isTv)
                    << row->title().toStdString() << ": " << row->movieAt(i).name.toStdString();
        }
        saveShot(app.window(), QString::fromUtf8(k.shot));
    }
}

TEST_F(MediaHubTest, ContinueWatchingFollowsTheHistoryWhenShownAnew)
{
    AppRun app;
    ASSERT_TRUE(openPage(app, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->latestCatalogueCount() > 0; }, 5000));
    const QList<Movie> catalogue = home->latestCatalogue();
    const auto show = std::find_if(catalogue.begin(), catalogue.end(),
                                   [](const Movie &m) { return m.isTv && !m.keyId.isEmpty(); });
    const auto movie = std::find_if(catalogue.begin(), catalogue.end(),
                                    [](const Movie &m) { return !m.isTv && !m.keyId.isEmpty(); });
    ASSERT_NE(show, catalogue.end());
    ASSERT_NE(movie, catalogue.end());

    // Played now: the show, then the movie (newest first), and a title that
    // has left the catalogue.
    const qint64 now = QDateTime::currentMSecsSinceEpoch() + 60'000;
    int step = 0;
    for (const QString &key :
         {QStringLiteral("gone-from-the-catalogue"), show->keyId, movie->keyId}) {
        HistoryEntry entry;
        entry.movieKey = key;
        entry.title = key;
        entry.playedAt = now + step++;
        waitTask(HistoryDb::instance().upsertHistory(entry));
    }

    // Shown anew: another tab, then back.
    app.click(QStringLiteral("navTab3"));
    app.click(QStringLiteral("navTab0"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            HubRowModel *row = hub->continueWatching();
            return row->rowCount() >= 2 && row->movieAt(0).keyId == movie->keyId;
        },
        10000));
    EXPECT_EQ(hub->continueWatching()->movieAt(1).keyId, show->keyId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return sectionNamed(page, "Continue Watching"); }, 5000));
    const QList<QQuickItem *> cards =
        cardsOnceLaidOut([&] { return sectionNamed(page, "Continue Watching"); }, 2);
    ASSERT_GE(cards.size(), 2);
    EXPECT_EQ(accessibleName(cards.at(0)), movie->name);
    EXPECT_EQ(accessibleName(cards.at(1)), show->name);
    EXPECT_EQ(titlesOf(visibleSections(page)).first(), "Continue Watching");

    // The movies page lists only the movie.
    ASSERT_TRUE(openPage(app, 1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hub->continueWatching()->rowCount() > 0; }, 5000));
    for (int i = 0; i < hub->continueWatching()->rowCount(); ++i)
        EXPECT_FALSE(hub->continueWatching()->movieAt(i).isTv);
    EXPECT_EQ(hub->continueWatching()->movieAt(0).keyId, movie->keyId);
}

TEST_F(MediaHubTest, CardsSlidesAndTheirButtonsOpenTheTitle)
{
    AppRun app;
    ASSERT_TRUE(openPage(app, 0));
    auto expectOpens = [&](QQuickItem *target, const QString &name) {
        ASSERT_NE(target, nullptr);
        app.click(target);
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
        EXPECT_EQ(app.currentScreen()->property("title").toString(), name);
        app.click(QStringLiteral("detailBack"));
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
        // Shown anew, the page asks for the catalogue again; wait for that
        // answer so that no slide is replaced under the next click.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !hub->loading(); }, 10000));
    };

    reveal(sectionNamed(page, "New Arrivals"));
    const QList<QQuickItem *> cards =
        cardsOnceLaidOut([&] { return sectionNamed(page, "New Arrivals"); }, 1);
    ASSERT_FALSE(cards.isEmpty());
    expectOpens(cards.at(0), accessibleName(cards.at(0)));
    findVisibleItem(page, QStringLiteral("hubSections"))->setProperty("contentY", 0);

    const QString featured = hub->featured()->movieAt(0).name;
    auto slide = [&] { return findVisibleItem(page, QStringLiteral("heroSlide")); };
    // "Play" opens the detail page too, exactly as "Details" and the slide.
    for (const char *button : {"heroPlay", "heroDetails"}) {
        QQuickItem *current = slide();
        ASSERT_NE(current, nullptr);
        expectOpens(findVisibleItem(current, QString::fromLatin1(button)), featured);
    }
    expectOpens(slide(), featured);
}

TEST_F(MediaHubTest, ArrowsScrollWithinTheRowsEnds)
{
    AppRun app;
    ASSERT_TRUE(openPage(app, 0));
    QQuickItem *row = sectionNamed(page, "Trending Now");
    ASSERT_NE(row, nullptr);
    reveal(row);
    QQuickItem *list = findVisibleItem(row, QStringLiteral("sectionCards"));
    QQuickItem *left = findVisibleItem(row, QStringLiteral("_ArrowButtonLeft"));
    QQuickItem *right = findVisibleItem(row, QStringLiteral("_ArrowButtonRight"));
    ASSERT_TRUE(list && left && right);
    EXPECT_EQ(accessibleName(left), "Scroll left");
    EXPECT_EQ(accessibleName(right), "Scroll right");
    auto x = [&] { return list->property("contentX").toReal(); };
    auto settles = [&](qreal expected) {
        return QTest::qWaitFor([&] { return qAbs(x() - expected) < 0.5; }, 3000);
    };

    auto moves = [&](qreal from) {
        return QTest::qWaitFor([&] { return qAbs(x() - from) > 0.5; }, 600);
    };

    const qreal start = x();
    app.click(left);
    EXPECT_FALSE(moves(start)) << "at the start the left arrow leaves the row where it is";
    app.click(right);
    EXPECT_TRUE(settles(start + 380)) << x();
    app.click(left);
    EXPECT_TRUE(settles(start)) << x();

    // 100 units before the end, the right arrow moves by 100, not 380.
    const qreal end = list->property("originX").toReal() + list->property("contentWidth").toReal() +
                      list->property("rightMargin").toReal() - list->width();
    list->setProperty("contentX", end - 100);
    app.click(right);
    EXPECT_TRUE(settles(end)) << x() << " vs " << end;
    app.click(right);
    EXPECT_FALSE(moves(end)) << "at the end the right arrow leaves the row where it is";
}

TEST_F(MediaHubTest, HoverEnlargesACardAndShowsThePlayMark)
{
    AppRun app;
    ASSERT_TRUE(openPage(app, 0));
    QQuickItem *row = sectionNamed(page, "New Arrivals");
    reveal(row);
    const QList<QQuickItem *> cards = cardsOnceLaidOut([&] { return row; }, 2);
    ASSERT_GE(cards.size(), 2);
    QQuickItem *card = cards.at(1);
    EXPECT_EQ(card->width(), 164);
    EXPECT_EQ(card->height(), 132);
    EXPECT_EQ(card->scale(), 1.0);
    EXPECT_EQ(findVisibleItem(card, QStringLiteral("_HoverPlayButton")), nullptr);

    // The page may still settle (rows arriving above) after the row came into
    // view, so the pointer follows the card until the hover takes.
    QPoint centre;
    int nudge = 0;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            centre = card->mapToScene({card->width() / 2, card->height() / 2}).toPoint();
            QTest::mouseMove(app.window(), centre + QPoint(nudge++ % 2, 0));
            return qFuzzyCompare(card->scale(), 1.08);
        },
        3000))
        << card->scale();
    EXPECT_NE(findVisibleItem(card, QStringLiteral("_HoverPlayButton")), nullptr);
    saveShot(app.window(), QStringLiteral("media_hub_hover"));
    QTest::mouseMove(app.window(), QPoint(centre.x(), 5));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qFuzzyCompare(card->scale(), 1.0); }, 2000))
        << card->scale();
    EXPECT_EQ(findVisibleItem(card, QStringLiteral("_HoverPlayButton")), nullptr);

    // The ribbon exactly on the recently added titles.
    HubRowModel *model = hub->rowModels().at(3); // "New Arrivals"
    ASSERT_EQ(model->title(), "New Arrivals");
    for (int i = 0; i < std::min<int>(int(cards.size()), model->rowCount()); ++i) {
        const bool recent = model->index(i).data(HubRowModel::RecentlyAddedRole).toBool();
        EXPECT_EQ(findVisibleItem(cards.at(i), QStringLiteral("movieCardRibbon")) != nullptr,
                  recent)
            << accessibleName(cards.at(i)).toStdString();
    }
}

// --- The controller on its own, on databases of its own ----------------------------

namespace {

class MediaHubControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetWorld();
        ASSERT_TRUE(dir.isValid());
    }

    /// A repository on `db` whose catalogue host does not answer.
    std::shared_ptr<MovieRepository> repositoryOn(HistoryDb &db)
    {
        return std::make_shared<MovieRepository>(
            ApiService(Endpoints::forDevserver(QStringLiteral("http://127.0.0.1:1"))), &db);
    }

    /// Shows a hub page in `mode` and waits until it shows an answer.
    void show(MediaHubScreen &hub, SharedMovieRepository &shared, MediaHubMode mode)
    {
        QSignalSpy settled(&hub, &MediaHubScreen::settled);
        hub.setRepository(&shared);
        hub.setMode(mode);
        hub.classBegin();
        hub.componentComplete();
        hub.setShown(true);
        EXPECT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, 10000))
            << mediaHubModeText(mode).toStdString() << " loading " << hub.loading() << " message "
            << hub.message().toStdString();
    }

    QTemporaryDir dir;
};

Movie titled(const QString &key, bool isTv)
{
    Movie m;
    m.keyId = key;
    m.name = key;
    m.isTv = isTv;
    return m;
}

} // namespace

TEST_F(MediaHubControllerTest, AFailedCatalogueReadShowsOnlyItsMessage)
{
    // The database cannot be opened: its folder is a file.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    HistoryDb db(dir.filePath(QStringLiteral("not-a-folder/kivelo.db")));
    SharedMovieRepository shared(repositoryOn(db));
    QSignalSpy reported(&shared, &SharedMovieRepository::catalogueReported);
    MediaHubScreen hub;
    show(hub, shared, MediaHubMode::All);
    EXPECT_EQ(hub.message(), "Unable to load movies right now.");
    EXPECT_FALSE(hub.hasSections());
    EXPECT_FALSE(hub.loading());
    EXPECT_EQ(reported.count(), 0);
}

TEST_F(MediaHubControllerTest, AReadOnlyDataFolderIsNamedInsteadOfAnEmptyPage)
{
    const QString path = dir.filePath(QStringLiteral("kivelo.db"));
    ReadOnlyFor readOnly(dir.path());
    FileAccessAsOwner asOwner;
    if (!asOwner.held())
        GTEST_SKIP() << "permissions cannot be made to apply to this process";
    HistoryDb db(path);
    SharedMovieRepository shared(repositoryOn(db));
    MediaHubScreen hub;
    show(hub, shared, MediaHubMode::All);
    EXPECT_EQ(hub.message(), "Your data cannot be saved: " + QDir::toNativeSeparators(path) +
                                 " or its folder is read-only.");
    EXPECT_FALSE(hub.hasSections());
}

TEST_F(MediaHubControllerTest, EmptyPagesShowTheirMessageAndTheFullListIsReported)
{
    HistoryDb db(dir.filePath(QStringLiteral("hub.db")));
    auto repository = repositoryOn(db);
    SharedMovieRepository shared(repository);

    // Nothing stored and no catalogue host: an empty catalogue.
    {
        MediaHubScreen hub;
        show(hub, shared, MediaHubMode::All);
        EXPECT_EQ(hub.message(), "No content available right now.");
        EXPECT_FALSE(hub.hasSections());

        // Shown anew, the page asks again: the indicator replaces the message
        // until the new answer, which brings the message back.
        QSignalSpy settled(&hub, &MediaHubScreen::settled);
        hub.setShown(false);
        hub.setShown(true);
        EXPECT_EQ(hub.message(), "");
        EXPECT_TRUE(hub.loading());
        ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, 10000));
        EXPECT_EQ(hub.message(), "No content available right now.");
        EXPECT_FALSE(hub.loading());
    }

    // Only movies: the TV page is empty, the movies page is not, and both
    // report the whole catalogue.
    waitTask(db.upsertMovies({titled("m1", false), titled("m2", false)}));
    for (const MediaHubMode mode : {MediaHubMode::TvShows, MediaHubMode::Movies}) {
        QSignalSpy reported(&shared, &SharedMovieRepository::catalogueReported);
        MediaHubScreen hub;
        show(hub, shared, mode);
        ASSERT_EQ(reported.count(), 1);
        EXPECT_EQ(reported.at(0).at(0).value<QList<Movie>>().size(), 2);
        if (mode == MediaHubMode::TvShows) {
            EXPECT_EQ(hub.message(), "No content available right now.");
            EXPECT_FALSE(hub.hasSections());
        } else {
            EXPECT_EQ(hub.message(), "");
            EXPECT_TRUE(hub.hasSections());
            EXPECT_EQ(hub.rowModels().at(1)->rowCount(), 2); // "Trending Now"
        }
    }
    // The sync the repository started in the background ends before the
    // database goes.
    waitTask(repository->syncMovies());
}

TEST_F(MediaHubControllerTest, RowsStayWhileANewAnswerIsOnItsWay)
{
    HistoryDb db(dir.filePath(QStringLiteral("hub.db")));
    waitTask(db.upsertMovies({titled("a", false), titled("b", true)}));
    auto repository = repositoryOn(db);
    SharedMovieRepository shared(repository);
    MediaHubScreen hub;
    QList<bool> loadingStates;
    QObject::connect(&hub, &MediaHubScreen::stateChanged, [&] { loadingStates << hub.loading(); });
    show(hub, shared, MediaHubMode::All);
    ASSERT_TRUE(hub.hasSections());
    EXPECT_EQ(loadingStates, (QList<bool>{true, false})) << "the indicator, then the sections";

    // Shown anew: asked again, without the indicator; the sections stay.
    QSignalSpy settled(&hub, &MediaHubScreen::settled);
    QSignalSpy opened(&shared, &SharedMovieRepository::openTitleRequested);
    hub.setShown(false);
    hub.setShown(true);
    EXPECT_TRUE(hub.hasSections());
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled.count() > 0; }, 10000));
    EXPECT_EQ(loadingStates.size(), 2);
    EXPECT_TRUE(hub.hasSections());

    // Every row hands the chosen title to the shell.
    hub.rowModels().at(1)->open(0);
    hub.featured()->open(1);
    ASSERT_EQ(opened.count(), 2);
    waitTask(repository->syncMovies());
}

// --- A row of the whole catalogue ---------------------------------------------

TEST(MediaHubRow, ARowOf100000CardsMakesOnlyTheCardsInView)
{
    constexpr int kTitles = 100'000;
    QList<Movie> catalogue;
    catalogue.reserve(kTitles);
    TitleRows rows;
    for (int i = 0; i < kTitles; ++i) {
        catalogue << titled(QStringLiteral("title %1").arg(i), false);
        rows << i;
    }
    HubRowModel model(QStringLiteral("Trending Now"));
    model.setRows(catalogue, rows);

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Kivelo
        Window {
            property alias row: section.row
            width: 1280; height: 300; visible: true
            color: AppTheme.screenBackground
            SectionCarousel { id: section; width: parent.width }
        })",
                      QUrl());
    std::unique_ptr<QObject> root(component.create());
    ASSERT_NE(root, nullptr) << component.errorString().toStdString();
    auto *window = qobject_cast<QQuickWindow *>(root.get());
    ASSERT_NE(window, nullptr);
    window->setProperty("row", QVariant::fromValue(&model));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QQuickItem *section = window->contentItem()->childItems().value(0);
    ASSERT_NE(section, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !cardsOf(section).isEmpty(); }, 3000));

    // About eight cards fit 1280 units; a few more are kept ready at the edges
    // (and the row's current card, the first, stays made).
    auto made = [&] { return int(cardsOf(section).size()); };
    EXPECT_LE(made(), 16) << "cards made: " << made();
    EXPECT_EQ(accessibleName(cardsOf(section).first()), "title 0");

    QQuickItem *list = findVisibleItem(section, QStringLiteral("sectionCards"));
    ASSERT_NE(list, nullptr);
    // Half way along: the cards there are made, those left behind released.
    const qreal step = 164 + list->property("spacing").toReal();
    list->setProperty("contentX", list->property("originX").toReal() + 50'000 * step);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto cards = cardsOf(section);
            return std::any_of(cards.begin(), cards.end(), [](QQuickItem *card) {
                return accessibleName(card) == "title 50000";
            });
        },
        3000));
    EXPECT_LE(made(), 16) << "cards made: " << made();
}
