/*
 * Starts the whole QML app in a real window and drives it the way a user would. AppRun loads the
 * root QML file with an artwork image provider backed by one loader for the whole run, then waits
 * for the window to be shown and active; on destruction it closes the window and drains deferred
 * deletions. Items are looked up by object name among visible items, on the current screen first
 * and then across the whole window, and click, type and pressKey send real mouse and key events to
 * the window. Screenshots are saved only when the shots environment variable names a folder, and
 * two helpers inspect the app's network manager for unanswered requests.
 */
#include "app_harness.h"

#include "widgets/artwork_provider.h"
#include "widgets/network_image_cache.h"

#include "support/frame_watch.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>
#include <gtest/gtest.h>

namespace kivelo::test {

namespace {

// Function-local statics are built on first use. The folder is declared first, so it is destroyed
// after the factory that uses it.
NetworkImageCacheFactory &imageCacheFactory()
{
    static QTemporaryDir folder;
    static NetworkImageCacheFactory factory(folder.filePath(QStringLiteral("artwork")));
    return factory;
}

} // namespace

QString imageCacheFolder()
{
    return imageCacheFactory().folder();
}

ArtworkLoader &artworkLoader()
{
    // One for the whole run, as the program has one.
    static ArtworkLoader loader(imageCacheFolder());
    return loader;
}

AppRun::AppRun(QSize size) : m_engine(std::make_unique<QQmlApplicationEngine>())
{
    m_engine->addImageProvider(QStringLiteral("artwork"),
                               new ArtworkImageProvider(&artworkLoader()));
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    m_engine->load(QUrl(QStringLiteral("qrc:/Kivelo/screens/shell/KiveloApp.qml")));
    // A load error leaves no root objects. The failure is recorded rather than fatal, and the
    // window pointer is never set.
    if (m_engine->rootObjects().isEmpty()) {
        ADD_FAILURE() << "KiveloApp.qml did not load";
        return;
    }
    m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().constFirst());
    if (!m_window) {
        ADD_FAILURE() << "the root object is not a window";
        return;
    }
    m_window->resize(size);
    // Failures here are recorded but not fatal, so a test can still report what it did find.
    if (!QTest::qWaitForWindowExposed(m_window))
        ADD_FAILURE() << "the window was not shown";
    // Keyboard shortcuts only reach the active window.
    m_window->requestActivate();
    if (!QTest::qWaitForWindowActive(m_window))
        ADD_FAILURE() << "the window did not become active";
}

AppRun::~AppRun()
{
    if (m_window)
        m_window->close();
    // The engine goes first, and then posted DeferredDelete events are sent, so objects it
    // scheduled for deletion are gone before the next AppRun starts.
    m_engine.reset();
    // Let deferred deletions and queued calls of this run finish here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QQuickItem *AppRun::stack() const
{
    // The stack only counts while it is visible. The screen and depth queries below all start from
    // it.
    return m_window ? findVisibleItem(m_window->contentItem(), QStringLiteral("screenStack"))
                    : nullptr;
}

QQuickItem *AppRun::currentScreen() const
{
    QQuickItem *s = stack();
    return s ? s->property("currentItem").value<QQuickItem *>() : nullptr;
}

int AppRun::depth() const
{
    QQuickItem *s = stack();
    // -1 without a stack, so a depth check fails visibly instead of matching a real depth.
    return s ? s->property("depth").toInt() : -1;
}

QString AppRun::currentScreenName() const
{
    QQuickItem *screen = currentScreen();
    return screen ? screen->objectName() : QString();
}

bool AppRun::waitForScreen(const QString &objectName, int timeoutMs) const
{
    // A screen only counts as shown once the stack is not busy, that is, once its transition has
    // ended. On timeout, the failure names the screen actually showing and the depth.
    const bool shown = QTest::qWaitFor(
        [&] {
            QQuickItem *s = stack();
            return s && currentScreenName() == objectName && !s->property("busy").toBool();
        },
        timeoutMs);
    if (!shown) {
        ADD_FAILURE() << "waiting for " << objectName.toStdString() << ", the stack shows \""
                      << currentScreenName().toStdString() << "\" (depth " << depth() << ")";
    }
    return shown;
}

// Depth-first, a parent before its children, children in order. A hidden item ends its whole
// branch, so the first visible match wins.
QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName)
{
    if (!root || !root->isVisible())
        return nullptr;
    if (root->objectName() == objectName)
        return root;
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (QQuickItem *found = findVisibleItem(child, objectName))
            return found;
    }
    return nullptr;
}

QQuickItem *AppRun::find(const QString &objectName) const
{
    // Searching the current screen first makes a name that is also used elsewhere in the stack
    // resolve to the current screen's item. Overlays outside the screens are found by the
    // window-wide second pass.
    if (QQuickItem *found = findVisibleItem(currentScreen(), objectName))
        return found;
    return m_window ? findVisibleItem(m_window->contentItem(), objectName) : nullptr;
}

QQuickItem *AppRun::need(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    EXPECT_NE(item, nullptr) << "no visible item " << objectName.toStdString() << " on "
                             << currentScreenName().toStdString();
    return item;
}

void AppRun::click(QQuickItem *item) const
{
    if (!item || !m_window)
        return;
    // The click goes to the item's centre in scene coordinates: a 100×40 item at scene (10, 20) is
    // clicked at (60, 40).
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

void AppRun::type(const QString &objectName, const QString &text) const
{
    QQuickItem *field = need(objectName);
    if (!field)
        return;
    click(field);
    // Characters go to whichever item has focus, so typing waits until the clicked field holds it.
    EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasActiveFocus(); }, 2000))
        << objectName.toStdString() << " did not take the focus";
    for (const QChar c : text) {
        // ASCII characters are sent as key clicks. Any other character goes as a Key_unknown event
        // that carries the character as its text.
        if (c.unicode() < 128) {
            QTest::keyClick(m_window, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, m_window, Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
        }
    }
}

void AppRun::pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers) const
{
    QTest::keyClick(m_window, key, modifiers);
}

void AppRun::resize(int width, int height) const
{
    // The watch is made before the resize, so a frame drawn right after it is not missed.
    FrameWatch frames(m_window);
    m_window->resize(width, height);
    const bool sized = QTest::qWaitFor(
        [&] {
            // The scene follows once the window system has confirmed the size.
            return m_window->contentItem()->width() == width &&
                   m_window->contentItem()->height() == height;
        },
        3000);
    EXPECT_TRUE(sized) << "the window did not take the size " << width << "x" << height;
    // Layouts are redone when a frame is polished: the first frame taken at the new size
    // has them, and is drawn.
    if (sized) {
        EXPECT_TRUE(frames.waitForNextFrame()) << "no frame drawn at " << width << "x" << height;
    }
}

bool shotsWanted()
{
    return !qEnvironmentVariableIsEmpty("KIVELO_UI_SHOTS");
}

void saveShot(QQuickWindow *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("KIVELO_UI_SHOTS");
    // Does nothing when the variable is unset. The folder is created on demand, and a shot with
    // the same name overwrites the earlier file.
    if (folder.isEmpty() || !window)
        return;
    QDir().mkpath(folder);
    const QImage image = window->grabWindow();
    image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

void saveShotWhen(QQuickWindow *window, const QString &name, const std::function<bool()> &ready,
                  int timeoutMs)
{
    // Without a shots folder, the ready condition is never waited on, so tests run at full speed.
    if (!shotsWanted() || !window)
        return;
    // The picture is taken either way; whether the test passes never depends on pictures.
    if (!QTest::qWaitFor(ready, timeoutMs))
        qWarning("picture %s: what it should show was not there after %d ms", qPrintable(name),
                 timeoutMs);
    saveShot(window, name);
}

QNetworkAccessManager *appNetworkManager()
{
    // The app's manager is looked for only among the application object's direct children, and the
    // first one found is returned.
    return qApp->findChild<QNetworkAccessManager *>(QString(), Qt::FindDirectChildrenOnly);
}

// True while any reply for that URL path is still open. Only the path is compared, so the host and
// the query make no difference.
bool appAwaitsAnswer(const QString &path)
{
    QNetworkAccessManager *manager = appNetworkManager();
    if (!manager)
        return false;
    const auto replies =
        manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QNetworkReply *reply : replies) {
        if (!reply->isFinished() && reply->url().path() == path)
            return true;
    }
    return false;
}

} // namespace kivelo::test
