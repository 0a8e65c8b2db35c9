// The genres page, the category screen and the search screen in the real
// application frame against the devserver's sample catalogue: found by
// accessible names and object names, driven with the mouse and keyboard.
#include "ui/app_harness.h"
#include "ui/ui_world.h"

#include "screens/browse/category_screen.h"
#include "screens/browse/genres_screen.h"
#include "screens/shell/home_screen.h"
#include "app/movie_list_handle.h"
#include "app/navigator.h"
#include "screens/browse/search_screen.h"
#include "services/auth_storage.h"
#include "services/history_db.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace kivelo;
using namespace kivelo::test;

namespace {

QQuickItem *findNamed(QQuickItem *root, const QString &name)
{
    // An invisible item ends the search for its whole subtree, so a hidden delegate or anything
    // inside it is never returned; a null root ends the recursion.
    if (!root || !root->isVisible())
        return nullptr;
    if (accessibleName(root) == name)
        return root;
    // Children are searched depth first in childItems order, so when two visible items share a
    // name, the one reached first in that order wins.
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

/// The first visible item below `view` (a list or grid) that assistive
/// technology knows as `name`. The view is laid out first, as its next frame
/// would: until then it still shows the delegates of rows the model removed.
QQuickItem *itemNamed(QQuickItem *view, const QString &name)
{
    QMetaObject::invokeMethod(view, "forceLayout");
    // Pending deleteLater requests are handled here, so delegates that the forced layout released
    // are already destroyed and cannot match.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return findNamed(view, name);
}

/// The delegates a view has made (those in its content item).
int delegatesMade(QQuickItem *view)
{
    // The layout is forced and pending deletions are handled first, as in itemNamed, so released
    // delegates are not counted.
    QMetaObject::invokeMethod(view, "forceLayout");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    auto *content = view->property("contentItem").value<QQuickItem *>();
    // A child counts when it has no object name but does have an accessible name; content-item
    // children that carry an object name, or that have no accessible name, are left out.
    // Visibility is not checked here.
    int made = 0;
    for (QQuickItem *child : content->childItems())
        made += child->objectName().isEmpty() && !accessibleName(child).isEmpty() ? 1 : 0;
    return made;
}

/// Waits until every visible picture called `objectName` below `view` has
/// loaded or failed (for screenshots that show them).
bool artworkSettled(QQuickItem *view, const QString &objectName)
{
    // The wait polls for up to 10 s. If no matching pictures are found, the list is empty and the
    // wait succeeds at once.
    return QTest::qWaitFor(
        [&] {
            QList<QQuickItem *> pictures;
            findAll(view, objectName, pictures);
            return std::none_of(pictures.cbegin(), pictures.cend(), [](QQuickItem *p) {
                return p->property("status").toInt() == 2; // Image.Loading
            });
        },
        10000);
}

QString text(QQuickItem *item)
{
    // A null item gives an empty string, so an EXPECT on a missing item fails as a comparison
    // instead of crashing.
    return item ? item->property("text").toString() : QString();
}

QStringList genreNames(const GenreEntryModel *model)
{
    // The names are read row by row from the model as it stands, so after a search filter only the
    // kept genres are listed, in model order.
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->index(row).data(GenreEntryModel::NameRole).toString();
    return names;
}

QStringList titleNames(const MovieSubsetModel *model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->movieAt(row).name;
    return names;
}

// Names and keys follow the index: for example, with a count of 100'000 the last title is "Title
// 99999" with key "t99999". The category test looks for that name.
QList<Movie> generatedTitles(int count)
{
    QList<Movie> movies;
    movies.reserve(count);
    for (int i = 0; i < count; ++i) {
        Movie m;
        m.name = QStringLiteral("Title %1").arg(i);
        m.keyId = QStringLiteral("t%1").arg(i);
        m.year = QStringLiteral("2020");
        movies.append(m);
    }
    return movies;
}

class BrowseScreensTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The world is reset and a session for "ana" is stored before any AppRun exists, so each
        // test's app starts from the same stored state.
        resetWorld();
        AuthStorage::writeSession(true, {{"username", "ana"}});
    }

    /// The home shell with the genres tab selected and its tiles laid out.
    void openGenres(AppRun &app)
    {
        // The ASSERTs in this void helper return only from the helper. Callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so that a failure here also stops the test.
        ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
        app.click(QStringLiteral("navTab4"));
        QQuickItem *page = app.need(QStringLiteral("genresPage"));
        ASSERT_NE(page, nullptr);
        genres = page->findChild<GenresScreen *>();
        ASSERT_NE(genres, nullptr);
        // The tiles are looked up only after the screen reports loaded, and the test then waits
        // for the grid to make its first delegates, so a test body can look up tiles at once.
        ASSERT_TRUE(QTest::qWaitFor([&] { return genres->loaded(); }, 15000));
        grid = app.need(QStringLiteral("genresGrid"));
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return delegatesMade(grid) > 0; }, 5000));
    }

    // Both fields are null until openGenres sets them. Tests that skip openGenres must not use
    // them.
    GenresScreen *genres = nullptr;
    QQuickItem *grid = nullptr;
};

} // namespace

TEST_F(BrowseScreensTest, GenreTilesNarrowAndOpenTheirCategory)
{
    AppRun app;
    ASSERT_NO_FATAL_FAILURE(openGenres(app));
    EXPECT_EQ(text(app.need(QStringLiteral("genresHeading"))), QStringLiteral("Browse Genres"));
    EXPECT_EQ(text(app.need(QStringLiteral("genresSubheading"))),
              QStringLiteral("Find movies and shows by genre."));
    // Once the screen has loaded, no message item is shown above the tiles.
    EXPECT_EQ(app.find(QStringLiteral("genresMessage")), nullptr);
    const QStringList all = genreNames(genres->entries());
    ASSERT_GT(all.size(), 10);
    EXPECT_EQ(all.constFirst(), QStringLiteral("Adult")) << "the sample has adult titles";
    EXPECT_NE(itemNamed(grid, QStringLiteral("Adult")), nullptr);
    // The screenshot waits until no preview is still loading, so the image does not catch pictures
    // half drawn.
    EXPECT_TRUE(artworkSettled(grid, QStringLiteral("genrePreview")));
    saveShot(app.window(), QStringLiteral("genres-1280x800"));

    // The genre search keeps the tiles whose name holds the text, any case.
    app.type(QStringLiteral("genreSearchField"), QStringLiteral("DRA"));
    // The test waits for the row count to drop, so a filter applied after the keystroke is still
    // seen.
    ASSERT_TRUE(QTest::qWaitFor([&] { return genres->entries()->rowCount() < all.size(); }, 3000));
    // "DRA" is matched as a case-insensitive substring: "Drama", "K-Drama" and "Korean Drama" all
    // contain it, and model order is kept.
    EXPECT_EQ(genreNames(genres->entries()), (QStringList{"Drama", "K-Drama", "Korean Drama"}));
    app.click(QStringLiteral("clearSearchButton"));
    EXPECT_EQ(text(app.need(QStringLiteral("genreSearchField"))), QString());
    // Clearing brings back the full list in its first order, and the clear button itself
    // disappears once the field is empty.
    EXPECT_EQ(genreNames(genres->entries()), all);
    EXPECT_EQ(app.find(QStringLiteral("clearSearchButton")), nullptr);

    // A search that keeps nothing leaves the heading and the field in place.
    app.type(QStringLiteral("genreSearchField"), QStringLiteral("zzz"));
    // This is checked without a wait: the genre filter has already applied by the time type
    // returns.
    EXPECT_EQ(genres->entries()->rowCount(), 0);
    EXPECT_NE(app.find(QStringLiteral("genresHeading")), nullptr);
    EXPECT_NE(app.find(QStringLiteral("genreSearchField")), nullptr);
    EXPECT_NE(app.find(QStringLiteral("clearSearchButton")), nullptr);
    app.click(QStringLiteral("clearSearchButton"));

    // A tile opens the category of its genre, with its titles.
    const int dramaRow = int(genreNames(genres->entries()).indexOf(QStringLiteral("Drama")));
    // The title count of the Drama row, taken before the tile is opened, is what the category's
    // tile count must equal later.
    const int dramaCount =
        genres->entries()->index(dramaRow).data(GenreEntryModel::TitleCountRole).toInt();
    QQuickItem *tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Each try scrolls back to the top and then puts the Drama row at the view's
            // beginning, so a delegate is made for it even if the grid had scrolled elsewhere;
            // tries repeat until the name is found.
            grid->setProperty("contentY", 0);
            QMetaObject::invokeMethod(grid, "positionViewAtIndex", Q_ARG(int, dramaRow),
                                      Q_ARG(int, 0 /* Beginning */));
            tile = itemNamed(grid, QStringLiteral("Drama"));
            return tile != nullptr;
        },
        3000));
    app.click(tile);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("categoryScreen")));
    auto *category = app.currentScreen()->findChild<CategoryScreen *>();
    ASSERT_NE(category, nullptr);
    QQuickItem *field = app.need(QStringLiteral("categorySearchField"));
    EXPECT_EQ(field->property("placeholderText").toString(), QStringLiteral("Search in Drama"));
    // Opening a category must leave keyboard focus alone; only the search screen, tested below,
    // puts focus in its field.
    EXPECT_FALSE(field->hasActiveFocus()) << "the category field took the focus by itself";
    EXPECT_EQ(category->tiles()->rowCount(), dramaCount);
    QQuickItem *categoryGrid = app.need(QStringLiteral("categoryGrid"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegatesMade(categoryGrid) > 0; }, 3000));
    // The first tile is found by the name of model row 0, so this also checks that model and grid
    // agree.
    QQuickItem *first = itemNamed(categoryGrid, category->tiles()->movieAt(0).name);
    ASSERT_NE(first, nullptr);
    // The first tiles have faded in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first->opacity() == 1.0; }, 3000));
    EXPECT_TRUE(artworkSettled(categoryGrid, QStringLiteral("categoryPoster")));
    saveShot(app.window(), QStringLiteral("category-1280x800"));
    // Shots are taken at 800x600 after the pictures settle again, and the window is then put back
    // to 1280x800 so the later steps run at the default size.
    app.resize(800, 600);
    EXPECT_TRUE(artworkSettled(categoryGrid, QStringLiteral("categoryPoster")));
    saveShot(app.window(), QStringLiteral("category-800x600"));
    app.resize(1280, 800);

    // The category search narrows by title name only, any case.
    app.type(QStringLiteral("categorySearchField"), QStringLiteral("DARK"));
    // isCurrent is awaited after each change of the query, so the tiles read next belong to that
    // query.
    ASSERT_TRUE(QTest::qWaitFor([&] { return category->isCurrent(); }, 3000));
    const QStringList found = titleNames(category->tiles());
    EXPECT_TRUE(found.contains(QStringLiteral("Dark"))) << found.join(", ").toStdString();
    EXPECT_TRUE(found.contains(QStringLiteral("The Dark Knight")));
    // When filtered without case, the found list is unchanged, which proves that every remaining
    // title contains "dark".
    EXPECT_EQ(found.filter(QStringLiteral("dark"), Qt::CaseInsensitive), found);
    QQuickItem *dark = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dark = itemNamed(categoryGrid, QStringLiteral("Dark"))) != nullptr; }, 3000));
    // The key of "Dark" is looked up by its position in the results, and the poster's object name
    // is built from it as "poster_<key>_category".
    const QString darkKey = category->tiles()->movieAt(int(found.indexOf("Dark"))).keyId;
    EXPECT_NE(
        findVisibleItem(dark, QStringLiteral("poster_") + darkKey + QStringLiteral("_category")),
        nullptr)
        << "the poster carries its tag";
    app.type(QStringLiteral("categorySearchField"), QStringLiteral("zzz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return category->isCurrent(); }, 3000));
    EXPECT_EQ(category->tiles()->rowCount(), 0);
    EXPECT_NE(app.find(QStringLiteral("categorySearchField")), nullptr);
    app.click(QStringLiteral("clearSearchButton"));
    // Clearing the category search restores every title of the genre, the same count read from the
    // genre row.
    ASSERT_TRUE(QTest::qWaitFor([&] { return category->tiles()->rowCount() == dramaCount; }, 3000));

    // A title opens its page on top; back returns to the same grid.
    app.type(QStringLiteral("categorySearchField"), QStringLiteral("dark"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dark = itemNamed(categoryGrid, QStringLiteral("Dark"))) != nullptr; }, 3000));
    app.click(dark);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_EQ(app.currentScreen()->property("title").toString(), QStringLiteral("Dark"));
    app.click(QStringLiteral("detailBack"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("categoryScreen")));
    // Back from the detail page returns to the same category screen with its query still in the
    // field.
    EXPECT_EQ(text(app.need(QStringLiteral("categorySearchField"))), QStringLiteral("dark"));
    app.click(QStringLiteral("backButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
}

TEST_F(BrowseScreensTest, GenresAskOnceAndKeepTheirSearchAcrossTabs)
{
    AppRun app;
    ASSERT_NO_FATAL_FAILURE(openGenres(app));
    // The previews of row 0 are held as a value so that later readings can be compared with it.
    const QVariant pictures = genres->entries()->index(0).data(GenreEntryModel::PreviewsRole);
    app.type(QStringLiteral("genreSearchField"), QStringLiteral("a"));
    // Row 0 is still "Adult" after typing "a", because it contains an a in any case, so the same
    // genre's previews are compared.
    EXPECT_EQ(genres->entries()->index(0).data(GenreEntryModel::PreviewsRole), pictures)
        << "a keystroke drew the previews again";
    // The test switches to tab 0 and back; the genres page keeps its query and does not load its
    // previews again.
    app.click(QStringLiteral("navTab0"));
    app.click(QStringLiteral("navTab4"));
    EXPECT_EQ(text(app.need(QStringLiteral("genreSearchField"))), QStringLiteral("a"));
    EXPECT_EQ(genres->entries()->index(0).data(GenreEntryModel::PreviewsRole), pictures)
        << "coming back asked again";
}

TEST_F(BrowseScreensTest, GenresAtASmallWindowUseWiderTiles)
{
    AppRun app(QSize(800, 600));
    ASSERT_NO_FATAL_FAILURE(openGenres(app));
    // The space a row can use is the grid width less one spacing; at 800x600 this is under 900,
    // and tiles stay at most 220 wide (the 1e-6 absorbs floating error).
    const qreal available = grid->width() - grid->property("spacing").toReal();
    EXPECT_LT(available, 900);
    EXPECT_LE(grid->property("tileWidth").toReal(), 220 + 1e-6);
    EXPECT_TRUE(artworkSettled(grid, QStringLiteral("genrePreview")));
    saveShot(app.window(), QStringLiteral("genres-800x600"));
    // At 680x560 the tiles grow past 220 but stay at most 320 wide.
    app.resize(680, 560);
    EXPECT_GT(grid->property("tileWidth").toReal(), 220) << "under 700 the tiles get wider";
    EXPECT_LE(grid->property("tileWidth").toReal(), 320 + 1e-6);
}

TEST_F(BrowseScreensTest, ACategoryOfAHundredThousandTitlesMakesOnlyVisibleTiles)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    // The category is pushed straight through the Navigator with a generated list, so no catalogue
    // or genre tile is involved.
    Navigator::instance()->push(
        QStringLiteral("CategoryScreen"),
        {{QStringLiteral("title"), QStringLiteral("Everything")},
         {QStringLiteral("movies"),
          QVariant::fromValue(MovieListHandle::make(generatedTitles(100'000)))}});
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("categoryScreen")));
    QQuickItem *categoryGrid = app.need(QStringLiteral("categoryGrid"));
    // The test waits until the grid's count reports every one of the 100'000 titles before it
    // counts delegates.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return categoryGrid->property("count").toInt() == 100'000; }, 5000));
    const int made = delegatesMade(categoryGrid);
    EXPECT_GT(made, 0);
    // A delegate count under 120 shows that the grid makes tiles only for rows near the visible
    // area, not for every row.
    EXPECT_LT(made, 120) << made << " tiles made for a window that shows a few dozen";
    // After jumping to the end, the last title must have a delegate while the total stays under
    // 120, so delegates are made for the new position and not added on top.
    QMetaObject::invokeMethod(categoryGrid, "positionViewAtEnd");
    QMetaObject::invokeMethod(categoryGrid, "forceLayout");
    EXPECT_NE(itemNamed(categoryGrid, QStringLiteral("Title 99999")), nullptr);
    EXPECT_LT(delegatesMade(categoryGrid), 120);
    // Alt+Left acts as back and pops the category, returning to home.
    app.pressKey(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
}

TEST_F(BrowseScreensTest, SearchFromTheShellOpensOnItsCatalogue)
{
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    auto *home = app.currentScreen()->findChild<HomeScreen *>();
    ASSERT_NE(home, nullptr);
    // The search is opened only after home reports a catalogue count above zero, so the count
    // compared below is a real one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return home->latestCatalogueCount() > 0; }, 15000))
        << "no page reported the catalogue";
    app.click(QStringLiteral("searchButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    // A depth of 2 means the search screen was pushed on top of home and did not replace it.
    EXPECT_EQ(app.depth(), 2);
    auto *search = app.currentScreen()->findChild<SearchScreen *>();
    ASSERT_NE(search, nullptr);
    ASSERT_NE(search->movies(), nullptr);
    EXPECT_EQ(search->movies()->count(), home->latestCatalogueCount());
    app.pressKey(Qt::Key_Left, Qt::AltModifier);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
}

TEST_F(BrowseScreensTest, SearchTypesConfirmsAndRemembers)
{
    // Recent searches are cleared and awaited before the app starts, so no chip from an earlier
    // run is shown.
    waitTask(HistoryDb::instance().clearRecentSearches());
    QList<Movie> movies;
    for (const char *name : {"Dark", "Dark Matter", "The Dark Knight", "Stardust", "Money Heist"}) {
        Movie m;
        m.name = QString::fromUtf8(name);
        // Keys are the lower-case name with spaces turned to hyphens, for example "The Dark
        // Knight" becomes "the-dark-knight".
        m.keyId = m.name.toLower().replace(u' ', u'-');
        m.year = QStringLiteral("2019");
        m.info = QStringLiteral("Crime/Drama");
        movies.append(m);
    }
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("homeScreen")));
    Navigator::instance()->push(
        QStringLiteral("SearchScreen"),
        {{QStringLiteral("movies"), QVariant::fromValue(MovieListHandle::make(movies))}});
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    auto *search = app.currentScreen()->findChild<SearchScreen *>();
    ASSERT_NE(search, nullptr);
    QQuickItem *field = app.need(QStringLiteral("searchField"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasActiveFocus(); }, 2000))
        << "the field has no focus on open";
    EXPECT_EQ(field->property("placeholderText").toString(),
              QStringLiteral("Search movies or shows"));
    EXPECT_EQ(text(app.need(QStringLiteral("searchMessage"))),
              QStringLiteral("Start typing to search"));
    EXPECT_EQ(app.find(QStringLiteral("recentSearches")), nullptr);
    EXPECT_EQ(app.find(QStringLiteral("clearSearchButton")), nullptr);

    // Every keystroke: the query as typed, trailing space included.
    for (const char c : std::string("dark "))
        QTest::keyClick(app.window(), c);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->isCurrent(); }, 3000));
    // With "dark " as the query only "Dark Matter" and "The Dark Knight" match, since "Dark" alone
    // has no space after the word.
    EXPECT_EQ(titleNames(search->results()), (QStringList{"Dark Matter", "The Dark Knight"}));
    QQuickItem *results = app.need(QStringLiteral("searchResults"));
    ASSERT_NE(results, nullptr);
    EXPECT_NE(itemNamed(results, QStringLiteral("The Dark Knight")), nullptr);

    // Enter records the trimmed query; the field keeps its text.
    app.pressKey(Qt::Key_Return);
    EXPECT_EQ(search->query(), QStringLiteral("dark"));
    EXPECT_EQ(text(field), QStringLiteral("dark "));
    EXPECT_EQ(titleNames(search->results()),
              (QStringList{"Dark", "Dark Matter", "The Dark Knight"}));
    QQuickItem *chip = nullptr;
    // The chip is awaited for up to 5 s, since recording the search happens after Return.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (chip = app.find(QStringLiteral("recentChip"))) != nullptr; }, 5000));
    EXPECT_EQ(text(chip), QStringLiteral("dark"));
    EXPECT_EQ(text(app.need(QStringLiteral("recentHeading"))), QStringLiteral("Recent searches"));
    EXPECT_EQ(text(app.need(QStringLiteral("clearRecentButton"))), QStringLiteral("Clear"));
    QQuickItem *last = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (last = itemNamed(results, QStringLiteral("The Dark Knight"))) != nullptr; },
        3000));
    // The screenshot waits until the last result tile has faded fully in.
    EXPECT_TRUE(QTest::qWaitFor([&] { return last->opacity() == 1.0; }, 3000))
        << "the result tiles did not finish their entry";
    saveShot(app.window(), QStringLiteral("search-1280x800"));
    app.resize(800, 600);
    saveShot(app.window(), QStringLiteral("search-800x600"));

    // The cross empties the field; the recent list stays.
    app.click(QStringLiteral("clearSearchButton"));
    EXPECT_EQ(text(field), QString());
    EXPECT_EQ(text(app.need(QStringLiteral("searchMessage"))),
              QStringLiteral("Start typing to search"));
    EXPECT_NE(app.find(QStringLiteral("recentChip")), nullptr);

    // A chip fills the field, cursor at its end, and searches again.
    app.click(QStringLiteral("recentChip"));
    EXPECT_EQ(text(field), QStringLiteral("dark"));
    // The cursor sits at 4, the length of "dark", which is the end of the text the chip filled in.
    EXPECT_EQ(field->property("cursorPosition").toInt(), 4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->results()->rowCount() == 3; }, 3000));

    // A result opens on top; back shows the same query and results.
    QQuickItem *tile = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (tile = itemNamed(results, QStringLiteral("Dark Matter"))) != nullptr; },
        3000));
    app.click(tile);
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
    EXPECT_EQ(app.currentScreen()->property("title").toString(), QStringLiteral("Dark Matter"));
    app.click(QStringLiteral("detailBack"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
    EXPECT_EQ(text(app.need(QStringLiteral("searchField"))), QStringLiteral("dark"));
    // The same three results are there after returning from the detail page, without any new
    // typing.
    EXPECT_EQ(search->results()->rowCount(), 3);

    // "Clear" empties the recent list; the query stays.
    app.click(QStringLiteral("clearRecentButton"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return app.find(QStringLiteral("recentSearches")) == nullptr; }, 5000));
    // Clearing the recent list leaves the current query as it was.
    EXPECT_EQ(search->query(), QStringLiteral("dark"));

    // Nothing matches: the message says so.
    app.type(QStringLiteral("searchField"), QStringLiteral("zz"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return search->isCurrent(); }, 3000));
    // Once the "zz" query is current and nothing matches, the message changes to the no-results
    // text.
    EXPECT_EQ(text(app.need(QStringLiteral("searchMessage"))), QStringLiteral("No results found"));
}
