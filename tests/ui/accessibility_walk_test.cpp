// Every screen walked twice, once as drawn and once as assistive technology
// reads it: each control the user can see has a name, and each text the user
// can see is said by some node of the accessible tree.
//
// What counts:
// - Drawn: visible, not fully transparent, and at least partly inside the
//   window and inside every clipping item above it.
// - A control: a button of any kind, an editable text field, a slider, a
//   combo box, an item whose accessible role is one of a control's, and an
//   enabled mouse area that takes left clicks on less than the whole window
//   (a card or a tile; one covering the window is a gesture surface, such as
//   the player's video). A mouse area stands for the nearest item above it
//   that assistive technology sees, which must then be a named control.
// - A text: a text item holding a letter or a digit. Texts made only of
//   glyphs, marks and separators are drawing, not words (the app's icons are
//   drawn shapes, not font glyphs, so none is a text). An editable field's
//   text is its value, read through the field itself, not a text here.
// - Said: the text appears, as whole words, in the name or the description
//   of the node that stands for it (the text's own node, or the card or
//   button it is folded into: a card folds its title into its name and its
//   facts line into its description) or of a node below that one. Letter
//   case does not count: a title set in capitals is said in its own case. A
//   lone letter is said by a name it begins (the avatar's initial).
#include "app_harness.h"
#include "ui_world.h"

#include "models/download_task_info.h"
#include "models/favorite_entry.h"
#include "models/movie.h"
#include "screens/detail/detail_screen.h"
#include "screens/downloads/download_screen.h"
#include "screens/playback/player_screen.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "services/download_service.h"
#include "services/history_db.h"
#include "support/frame_watch.h"
#include "support/ui/accessible_tree.h"
#include "support/ui/quick_items.h"
#include "support/wait_task.h"

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>

using namespace kivelo;
using namespace kivelo::test;

namespace {

// --- what the user sees ------------------------------------------------------

/// Appends every item below `item` that is drawn at least partly inside
/// `area` (scene coordinates), narrowing `area` under clipping items.
void collectDrawn(QQuickItem *item, const QRectF &area, QList<QQuickItem *> &out)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF shown = item->mapRectToScene(item->boundingRect()).intersected(area);
    if (!shown.isEmpty())
        out.append(item);
    const QRectF inner = item->clip() ? shown : area;
    if (inner.isEmpty())
        return;
    const auto children = item->childItems();
    for (QQuickItem *child : children)
        collectDrawn(child, inner, out);
}

QList<QQuickItem *> drawnItems(QQuickWindow *window)
{
    QList<QQuickItem *> items;
    collectDrawn(window->contentItem(), QRectF(QPointF(0, 0), QSizeF(window->size())), items);
    return items;
}

bool isTextItem(const QQuickItem *item)
{
    return item->inherits("QQuickText") || item->inherits("QQuickTextEdit");
}

/// What a text item shows in words; empty for glyphs, marks and editable text.
QString wordsOf(const QQuickItem *item)
{
    if (!isTextItem(item))
        return {};
    if (item->inherits("QQuickTextEdit") && !item->property("readOnly").toBool())
        return {};
    const QString text = item->property("text").toString().simplified();
    const bool words =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    return words ? text : QString();
}

constexpr QAccessible::Role kControlRoles[] = {
    QAccessible::Button,       QAccessible::CheckBox, QAccessible::RadioButton,
    QAccessible::PageTab,      QAccessible::ListItem, QAccessible::Slider,
    QAccessible::EditableText, QAccessible::ComboBox, QAccessible::MenuItem,
    QAccessible::SpinBox,      QAccessible::Link,     QAccessible::ButtonMenu,
};

bool isControlRole(QAccessible::Role role)
{
    return std::find(std::begin(kControlRoles), std::end(kControlRoles), role) !=
           std::end(kControlRoles);
}

/// A control by its kind: buttons, fields, sliders, drop-downs.
bool isControlItem(const QQuickItem *item)
{
    for (const char *kind : {"QQuickAbstractButton", "QQuickSlider", "QQuickRangeSlider",
                             "QQuickComboBox", "QQuickSpinBox", "QQuickDial"}) {
        if (item->inherits(kind))
            return true;
    }
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    return false;
}

/// A mouse area or tap handler that acts on a left click over less than the
/// whole window.
bool isClickArea(QQuickItem *item)
{
    const QRectF area = item->mapRectToScene(item->boundingRect());
    const QRectF window(QPointF(0, 0), QSizeF(item->window()->size()));
    if (area.contains(window))
        return false;
    if (item->inherits("QQuickMouseArea") && item->isEnabled() &&
        (qvariant_cast<Qt::MouseButtons>(item->property("acceptedButtons")) & Qt::LeftButton))
        return true;
    const auto children = item->children();
    return std::any_of(children.begin(), children.end(), [](const QObject *child) {
        return child->inherits("QQuickTapHandler") && child->property("enabled").toBool();
    });
}

/// The item, its objectName and text, and the chain of items above it.
std::string describe(const QQuickItem *item)
{
    QString text =
        QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(item->metaObject()->className()), item->objectName());
    if (isTextItem(item))
        text += QStringLiteral(" text \"%1\"").arg(item->property("text").toString());
    QStringList chain;
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        chain << (up->objectName().isEmpty() ? QString::fromLatin1(up->metaObject()->className())
                                             : up->objectName());
    text += QStringLiteral("\n      in ") + chain.join(QStringLiteral(" < "));
    return text.toStdString();
}

// --- what assistive technology reads -----------------------------------------

/// Whether `words` occur in `said` as whole words, in any letter case.
bool saysWords(const QString &said, const QString &words)
{
    const QString hay = said.simplified();
    for (qsizetype at = hay.indexOf(words, 0, Qt::CaseInsensitive); at >= 0;
         at = hay.indexOf(words, at + 1, Qt::CaseInsensitive)) {
        const qsizetype end = at + words.size();
        const bool startsWord =
            at == 0 || !hay.at(at - 1).isLetterOrNumber() || !words.front().isLetterOrNumber();
        const bool endsWord = end == hay.size() || !hay.at(end).isLetterOrNumber() ||
                              !words.back().isLetterOrNumber();
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

/// The nearest item at or above `item` that assistive technology sees.
const QQuickItem *nodeFor(const QQuickItem *item, const QSet<const QObject *> &inTree)
{
    for (const QQuickItem *up = item; up; up = up->parentItem()) {
        if (inTree.contains(up))
            return up;
    }
    return nullptr;
}

/// Whether a node below `scope` (or `scope` itself; anywhere for none) says
/// `words` in its name or description. A lone letter is also said by a node
/// whose name begins with it: the monogram of that name (the avatar's
/// initial).
bool saidWithin(const QList<AccessibleNode> &nodes, const QQuickItem *scope, const QString &words)
{
    const bool monogram = words.size() == 1 && words.front().isLetter();
    return std::any_of(nodes.begin(), nodes.end(), [&](const AccessibleNode &node) {
        const auto *item = qobject_cast<const QQuickItem *>(node.object);
        if (scope && !(item && (item == scope || scope->isAncestorOf(item))))
            return false;
        if (monogram && item == scope && node.name.startsWith(words, Qt::CaseInsensitive))
            return true;
        return saysWords(node.name, words) || saysWords(node.description, words);
    });
}

/// Everything wrong with what the window shows now, one entry per item.
QStringList faultsOf(QQuickWindow *window, std::string *tree)
{
    const QList<AccessibleNode> nodes = accessibleTree(window);
    *tree = dump(nodes);
    QSet<const QObject *> inTree;
    for (const AccessibleNode &node : nodes)
        inTree.insert(node.object);

    QStringList faults;
    const auto fault = [&](const char *what, const QQuickItem *item) {
        faults << QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                               QString::fromStdString(describe(item)));
    };
    for (QQuickItem *item : drawnItems(window)) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(item);
        const bool seen = inTree.contains(item);
        const bool controlByRole = seen && node && isControlRole(node->role());
        if (isControlItem(item) || controlByRole) {
            if (!seen)
                fault("a control assistive technology does not see", item);
            else if (node->text(QAccessible::Name).trimmed().isEmpty())
                fault("a control without a name", item);
        } else if (isClickArea(item)) {
            const QQuickItem *owner = nodeFor(item, inTree);
            QAccessibleInterface *ownerNode =
                owner ? QAccessible::queryAccessibleInterface(const_cast<QQuickItem *>(owner))
                      : nullptr;
            if (!ownerNode || !isControlRole(ownerNode->role()) ||
                ownerNode->text(QAccessible::Name).trimmed().isEmpty())
                fault("a click area that no named control stands for", item);
        }
        // Said where the reader meets it: by the node standing for the text
        // (the text itself, or the card or button it is folded into) or by
        // one below that node.
        const QString words = wordsOf(item);
        if (!words.isEmpty() && !saidWithin(nodes, nodeFor(item, inTree), words))
            fault("a text assistive technology does not say", item);
    }
    return faults;
}

// --- the screens ---------------------------------------------------------------

QQuickItem *firstDrawn(AppRun &app, const QString &objectName)
{
    QList<QQuickItem *> found;
    findAll(app.currentScreen(), objectName, found);
    const QRectF window(QPointF(0, 0), QSizeF(app.window()->size()));
    for (QQuickItem *item : found) {
        if (window.contains(item->mapRectToScene(item->boundingRect())))
            return item;
    }
    return nullptr;
}

bool shows(AppRun &app, const QString &objectName)
{
    return firstDrawn(app, objectName) != nullptr;
}

/// The button at or above `item` (a tile's or a card's own label inside it).
QQuickItem *buttonAbove(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (up->inherits("QQuickAbstractButton"))
            return up;
    }
    return nullptr;
}

/// No tile or card of the screen is still fading in.
bool tilesFadedIn(AppRun &app, const QString &labelName)
{
    QList<QQuickItem *> labels;
    findAll(app.currentScreen(), labelName, labels);
    return !labels.isEmpty() && std::all_of(labels.begin(), labels.end(), [](QQuickItem *label) {
        QQuickItem *tile = buttonAbove(label);
        return tile && tile->opacity() == 1.0;
    });
}

/// Every picture on the screen has arrived or failed (for pictures only).
bool picturesSettled(QQuickItem *root)
{
    if (!root || !root->isVisible())
        return true;
    if (root->inherits("QQuickImageBase") && root->property("status").toInt() == 2) // Loading
        return false;
    const auto children = root->childItems();
    return std::all_of(children.begin(), children.end(), picturesSettled);
}

bool hubShown(AppRun &app)
{
    // The cards have arrived; in a small window their titles may all be
    // below its edge.
    return !shows(app, QStringLiteral("hubProgress")) &&
           shows(app, QStringLiteral("hubSections")) &&
           app.find(QStringLiteral("movieCardTitle")) && shows(app, QStringLiteral("heroTitle"));
}

void selectTab(AppRun &app, int index)
{
    app.click(QStringLiteral("navTab%1").arg(index));
}

/// Clicks the first card of the page in full view.
void openFirstCard(AppRun &app)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return hubShown(app); }, 15000));
    QQuickItem *title = firstDrawn(app, QStringLiteral("movieCardTitle"));
    if (!title) {
        // A small window shows the first row's cards further down.
        QQuickItem *view = app.find(QStringLiteral("hubSections"));
        ASSERT_NE(view, nullptr);
        FrameWatch frames(app.window());
        view->setProperty("contentY", view->property("contentY").toReal() + 300);
        ASSERT_TRUE(frames.waitForNextFrame());
        title = firstDrawn(app, QStringLiteral("movieCardTitle"));
    }
    ASSERT_NE(title, nullptr);
    app.click(buttonAbove(title));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("detailScreen")));
}

bool detailSettled(AppRun &app)
{
    auto *controller = app.currentScreen()->findChild<DetailScreen *>();
    return controller && !controller->castLoading() && !controller->relatedLoading() &&
           !controller->seasonsLoading() && !controller->episodesLoading() &&
           !controller->playBusy() && shows(app, QStringLiteral("detailName"));
}

/// Opens search from the top bar once the home page shows the catalogue
/// (search looks through the titles the pages have shown).
void openSearch(AppRun &app)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return hubShown(app); }, 15000));
    app.click(QStringLiteral("searchButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("searchScreen")));
}

void typeInto(AppRun &app, const char *field, const char *text)
{
    app.type(QString::fromLatin1(field), QString::fromLatin1(text));
}

/// Downloads of a service of their own in a temporary folder, the one the
/// downloads screen shows while they live: one paused part way, one failed.
/// Neither goes to the network.
class SampleDownloads
{
public:
    SampleDownloads()
    {
        nlohmann::ordered_json tasks = nlohmann::ordered_json::array();
        const struct
        {
            const char *id;
            const char *title;
            DownloadStatus status;
            int progress;
        } samples[] = {{"1", "Dune: Part Two", DownloadStatus::paused, 40},
                       {"2", "Heat", DownloadStatus::failed, 63}};
        for (const auto &sample : samples) {
            DownloadTaskInfo task;
            task.id = QString::fromLatin1(sample.id);
            task.title = QString::fromLatin1(sample.title);
            task.status = sample.status;
            task.progress = sample.progress;
            task.filePath = m_dir.filePath(QStringLiteral("Downloads/Kivelo/") + task.title);
            task.url = QStringLiteral("http://127.0.0.1:9/never/") + task.id;
            task.createdAt = 1700000000000 + task.id.toLongLong();
            tasks.push_back(task.toJson());
        }
        const QString support = m_dir.filePath(QStringLiteral("support"));
        EXPECT_TRUE(QDir().mkpath(support));
        EXPECT_TRUE(QDir().mkpath(m_dir.filePath(QStringLiteral("Downloads/Kivelo"))));
        QFile list(support + QStringLiteral("/downloads.json"));
        EXPECT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(QByteArray::fromStdString(tasks.dump()));
        list.close();
        DownloadServiceOptions options;
        options.supportFolder = support;
        options.downloadsFolder = m_dir.filePath(QStringLiteral("Downloads"));
        m_service = std::make_unique<DownloadService>(options);
        DownloadScreen::setDefaultService(m_service.get());
    }
    ~SampleDownloads()
    {
        DownloadScreen::setDefaultService(nullptr);
        m_service.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<DownloadService> m_service;
};

/// The sample downloads of the running case, if it has them.
std::unique_ptr<SampleDownloads> g_downloads;

void openDownloads(AppRun &app)
{
    g_downloads = std::make_unique<SampleDownloads>();
    app.click(QStringLiteral("downloadsButton"));
    ASSERT_TRUE(app.waitForScreen(QStringLiteral("downloadScreen")));
}

/// Scrolls the screen's vertical view `objectName` down by most of its
/// height and waits until a frame shows what came into view; false when it
/// was at its end already.
bool scrollOnePage(AppRun &app, const QString &objectName)
{
    QQuickItem *view = app.find(objectName);
    if (!view)
        return false;
    const qreal y = view->property("contentY").toReal();
    const qreal last = view->property("originY").toReal() +
                       view->property("contentHeight").toReal() +
                       view->property("bottomMargin").toReal() - view->height();
    if (y >= last - 1)
        return false;
    FrameWatch frames(app.window());
    view->setProperty("contentY", std::min(last, y + view->height() * 0.8));
    EXPECT_TRUE(frames.waitForNextFrame())
        << "no frame after scrolling " << objectName.toStdString();
    return true;
}

struct ScreenCase
{
    const char *name;
    bool signedIn;
    /// Opens the screen from the first one, as a user would.
    std::function<void(AppRun &)> open;
    /// What the screen shows has arrived.
    std::function<bool(AppRun &)> settled;
    /// The view the screen scrolls in, walked a page at a time down to its
    /// end; none: the first view only.
    const char *scroller = nullptr;
};

void PrintTo(const ScreenCase &screen, std::ostream *os)
{
    *os << screen.name;
}

const ScreenCase kScreens[] = {
    {"SignIn", false, [](AppRun &) {},
     [](AppRun &app) { return shows(app, QStringLiteral("loginButton")); }},
    {"SignUp", false,
     [](AppRun &app) {
         app.click(QStringLiteral("createAccountButton"));
         ASSERT_TRUE(app.waitForScreen(QStringLiteral("registerScreen")));
     },
     [](AppRun &app) { return shows(app, QStringLiteral("registerButton")); }},
    {"Home", true, [](AppRun &app) { selectTab(app, 0); }, hubShown, "hubSections"},
    {"Movies", true, [](AppRun &app) { selectTab(app, 1); }, hubShown, "hubSections"},
    {"TvShows", true, [](AppRun &app) { selectTab(app, 2); }, hubShown, "hubSections"},
    {"Random", true, [](AppRun &app) { selectTab(app, 3); },
     [](AppRun &app) { return shows(app, QStringLiteral("randomCardName")); }, "randomGrid"},
    {"Genres", true, [](AppRun &app) { selectTab(app, 4); },
     [](AppRun &app) { return shows(app, QStringLiteral("genreName")); }, "genresGrid"},
    {"Favorites", true,
     [](AppRun &app) {
         const QList<Movie> movies =
             waitTask(AppContext::current().makeMovieRepository().getMovies());
         ASSERT_FALSE(movies.isEmpty());
         FavoriteEntry favorite;
         favorite.movieKey = movies.first().keyId;
         favorite.title = movies.first().name;
         favorite.poster = movies.first().poster;
         favorite.year = movies.first().year;
         favorite.duration = movies.first().duration;
         favorite.genres = movies.first().info;
         favorite.movieType = movies.first().movieType;
         favorite.addedAt = 1000;
         waitTask(HistoryDb::instance().upsertFavorite(favorite));
         selectTab(app, 5);
     },
     [](AppRun &app) { return shows(app, QStringLiteral("favoriteTitle")); }},
    {"FavoritesNone", true, [](AppRun &app) { selectTab(app, 5); },
     [](AppRun &app) { return shows(app, QStringLiteral("favoritesMessage")); }},
    {"Updates", true, [](AppRun &app) { selectTab(app, 6); },
     [](AppRun &app) {
         return shows(app, QStringLiteral("updatesName")) ||
                shows(app, QStringLiteral("updatesMessage"));
     },
     "updatesList"},
    {"Category", true,
     [](AppRun &app) {
         selectTab(app, 4);
         ASSERT_TRUE(
             QTest::qWaitFor([&] { return shows(app, QStringLiteral("genreName")); }, 15000));
         app.click(buttonAbove(firstDrawn(app, QStringLiteral("genreName"))));
         ASSERT_TRUE(app.waitForScreen(QStringLiteral("categoryScreen")));
     },
     [](AppRun &app) { return tilesFadedIn(app, QStringLiteral("categoryTileName")); },
     "categoryGrid"},
    {"Search", true, [](AppRun &app) { ASSERT_NO_FATAL_FAILURE(openSearch(app)); },
     [](AppRun &app) { return shows(app, QStringLiteral("searchMessage")); }},
    {"SearchResults", true,
     [](AppRun &app) {
         ASSERT_NO_FATAL_FAILURE(openSearch(app));
         typeInto(app, "searchField", "the");
     },
     [](AppRun &app) { return tilesFadedIn(app, QStringLiteral("resultName")); }, "searchResults"},
    {"SearchNothingFound", true,
     [](AppRun &app) {
         ASSERT_NO_FATAL_FAILURE(openSearch(app));
         typeInto(app, "searchField", "zzzzqx");
     },
     [](AppRun &app) {
         QQuickItem *message = firstDrawn(app, QStringLiteral("searchMessage"));
         // Compared in the language shown, which the longer-language walk changes.
         return message &&
                message->property("text").toString() ==
                    QCoreApplication::translate("kivelo::SearchScreen", "No results found");
     }},
    {"MovieDetail", true,
     [](AppRun &app) {
         selectTab(app, 1);
         openFirstCard(app);
     },
     detailSettled, "detailBody"},
    {"ShowDetail", true,
     [](AppRun &app) {
         selectTab(app, 2);
         openFirstCard(app);
     },
     detailSettled, "detailBody"},
    {"Player", true,
     [](AppRun &app) {
         selectTab(app, 1);
         openFirstCard(app);
         ASSERT_TRUE(QTest::qWaitFor([&] { return detailSettled(app); }, 15000));
         app.click(QStringLiteral("detailPlay"));
         ASSERT_TRUE(app.waitForScreen(QStringLiteral("playerScreen")));
         auto *player = app.currentScreen()->findChild<PlayerScreen *>();
         ASSERT_NE(player, nullptr);
         // The controls stay up for the walk, as while the user reads them.
         player->setHideDelayMs(600'000);
     },
     [](AppRun &app) {
         auto *player = app.currentScreen()->findChild<PlayerScreen *>();
         QQuickItem *controls = firstDrawn(app, QStringLiteral("controlsOverlay"));
         return player && player->playing() && player->position() > 0 &&
                player->controlsVisible() && controls && controls->opacity() == 1.0;
     }},
    {"Downloads", true, [](AppRun &app) { ASSERT_NO_FATAL_FAILURE(openDownloads(app)); },
     [](AppRun &app) { return shows(app, QStringLiteral("downloadTitle")); }},
    {"DownloadsNoneFound", true,
     [](AppRun &app) {
         ASSERT_NO_FATAL_FAILURE(openDownloads(app));
         typeInto(app, "downloadSearchField", "zzzzqx");
     },
     [](AppRun &app) { return shows(app, QStringLiteral("downloadsEmpty")); }},
};

void removeFavorites()
{
    HistoryDb &db = HistoryDb::instance();
    for (const FavoriteEntry &f : waitTask(db.fetchFavorites()))
        waitTask(db.removeFavorite(f.movieKey));
}

class AccessibilityWalkTest : public ::testing::TestWithParam<ScreenCase>
{
protected:
    void SetUp() override
    {
        resetWorld();
        removeFavorites();
    }
    void TearDown() override
    {
        g_downloads.reset();
        removeFavorites();
        QAccessible::setActive(false);
    }
};

} // namespace

TEST_P(AccessibilityWalkTest, EveryDrawnControlAndTextIsNamed)
{
    const ScreenCase &screen = GetParam();
    if (screen.signedIn)
        AuthStorage::writeSession(true, {{"username", "ana"}});
    // The screen reader runs before the app starts, as it does for its users.
    ASSERT_NO_FATAL_FAILURE(screenReaderListens());
    AppRun app;
    ASSERT_TRUE(app.waitForScreen(screen.signedIn ? QStringLiteral("homeScreen")
                                                  : QStringLiteral("loginScreen")));
    ASSERT_NO_FATAL_FAILURE(screen.open(app));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.settled(app); }, 20000))
        << screen.name << " did not settle";
    saveShotWhen(
        app.window(), QStringLiteral("a11y_") + QString::fromLatin1(screen.name),
        [&] { return picturesSettled(app.currentScreen()); }, 10000);

    // Every view of the screen, down to the end of what it scrolls.
    QStringList faults;
    std::string trees;
    for (int view = 1;; ++view) {
        std::string tree;
        for (const QString &fault : faultsOf(app.window(), &tree)) {
            if (!faults.contains(fault))
                faults << fault;
        }
        trees += "View " + std::to_string(view) + ":\n" + tree;
        if (!screen.scroller || !scrollOnePage(app, QString::fromLatin1(screen.scroller)))
            break;
        ASSERT_LT(view, 40) << screen.scroller << " did not come to its end";
    }
    EXPECT_TRUE(faults.isEmpty()) << screen.name << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString()
                                  << "\nThe accessible tree:\n"
                                  << trees;
}

INSTANTIATE_TEST_SUITE_P(Screens, AccessibilityWalkTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase> &info) {
                             return std::string(info.param.name);
                         });

// --- longer languages ---------------------------------------------------------
//
// Every screen again at 800×600 with the pseudo-translation (each text about
// 40 % longer, accented; scripts/pseudo-translate): a text that no longer
// fits its box must be elided or wrapped, never run over what is beside it.

namespace {

bool insideScroller(const QQuickItem *item)
{
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
        if (up->inherits("QQuickFlickable"))
            return true;
    }
    return false;
}

/// A text drawn wider or taller than its own box without being elided, or
/// pushed past the window's edge where nothing scrolls it back into view.
QStringList overflowingTexts(QQuickWindow *window)
{
    QStringList faults;
    const QRectF windowArea(QPointF(0, 0), QSizeF(window->size()));
    // Everything shown, wherever it is: a text pushed wholly out of the
    // window is not among what is drawn.
    QList<QQuickItem *> shown;
    collectDrawn(window->contentItem(), QRectF(-1e6, -1e6, 2e6, 2e6), shown);
    for (QQuickItem *item : shown) {
        if (!item->inherits("QQuickText") || wordsOf(item).isEmpty())
            continue;
        const QRectF box = item->mapRectToScene(item->boundingRect());
        if (!windowArea.adjusted(-1, -1, 1, 1).contains(box) && !insideScroller(item)) {
            faults << QStringLiteral("%1 is cut by the window's edge")
                          .arg(QString::fromStdString(describe(item)));
            continue;
        }
        const qreal overWidth = item->property("contentWidth").toReal() - item->width();
        const qreal overHeight = item->property("contentHeight").toReal() - item->height();
        if ((overWidth > 1 || overHeight > 1) && !item->property("truncated").toBool()) {
            faults << QStringLiteral("%1 runs %2×%3 px out of its box")
                          .arg(QString::fromStdString(describe(item)))
                          .arg(std::max<qreal>(0, overWidth), 0, 'f', 0)
                          .arg(std::max<qreal>(0, overHeight), 0, 'f', 0);
        }
    }
    return faults;
}

class PseudoTranslatedScreenTest : public ::testing::TestWithParam<ScreenCase>
{
protected:
    void SetUp() override
    {
#ifndef KIVELO_PSEUDO_QM
        GTEST_SKIP() << "built without Qt's translation tools";
#else
        ASSERT_TRUE(m_translator.load(QStringLiteral(KIVELO_PSEUDO_QM)));
        QCoreApplication::installTranslator(&m_translator);
        ASSERT_NE(QCoreApplication::translate("kivelo::SearchScreen", "No results found"),
                  QStringLiteral("No results found"))
            << "the pseudo-translation is not in use";
        resetWorld();
        removeFavorites();
#endif
    }
    void TearDown() override
    {
        QCoreApplication::removeTranslator(&m_translator);
        g_downloads.reset();
        removeFavorites();
    }

    QTranslator m_translator;
};

} // namespace

TEST_P(PseudoTranslatedScreenTest, EveryTextFitsOrIsElidedAt800x600)
{
    const ScreenCase &screen = GetParam();
    if (screen.signedIn)
        AuthStorage::writeSession(true, {{"username", "ana"}});
    AppRun app(QSize(800, 600));
    ASSERT_TRUE(app.waitForScreen(screen.signedIn ? QStringLiteral("homeScreen")
                                                  : QStringLiteral("loginScreen")));
    ASSERT_NO_FATAL_FAILURE(screen.open(app));
    const bool settled = QTest::qWaitFor([&] { return screen.settled(app); }, 20000);
    if (!settled) {
        saveShot(app.window(),
                 QStringLiteral("pseudo_unsettled_") + QString::fromLatin1(screen.name));
    }
    ASSERT_TRUE(settled) << screen.name << " did not settle";
    saveShotWhen(
        app.window(), QStringLiteral("pseudo_") + QString::fromLatin1(screen.name),
        [&] { return picturesSettled(app.currentScreen()); }, 10000);

    QStringList faults;
    for (int view = 1;; ++view) {
        for (const QString &fault : overflowingTexts(app.window())) {
            if (!faults.contains(fault))
                faults << fault;
        }
        if (!screen.scroller || !scrollOnePage(app, QString::fromLatin1(screen.scroller)))
            break;
        ASSERT_LT(view, 40) << screen.scroller << " did not come to its end";
    }
    EXPECT_TRUE(faults.isEmpty()) << screen.name << ":\n  "
                                  << faults.join(QStringLiteral("\n  ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Screens, PseudoTranslatedScreenTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<ScreenCase> &info) {
                             return std::string(info.param.name);
                         });
