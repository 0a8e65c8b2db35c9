#pragma once

#include "devserver.h"
#include "platform/platform.h"
#include "support/memory_preferences.h"

#include <QList>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

/// Readable QStrings in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace kivelo::test {

/// Records the addresses it is asked to open instead of opening them.
class RecordingOpener : public ExternalOpener
{
public:
    bool canOpen(const QUrl &address) const override { return isAllowedScheme(address); }
    bool open(const QUrl &address) override
    {
        opened.append(address);
        return true;
    }
    QList<QUrl> opened;
};

class FixedVersion : public AppVersionInfo
{
public:
    FixedVersion(QString version, QString build) : m_version(version), m_build(build) {}
    QString version() const override { return m_version; }
    QString buildNumber() const override { return m_build; }

private:
    QString m_version, m_build;
};

/// One run of the real application frame (KiveloApp.qml) in a window, with
/// helpers to find items by objectName and to click and type like a user.
class AppRun
{
public:
    explicit AppRun(QSize size = QSize(1280, 800));
    ~AppRun();

    QQuickWindow *window() const { return m_window; }
    QQmlApplicationEngine *engine() const { return m_engine.get(); }
    QQuickItem *stack() const;
    QQuickItem *currentScreen() const;
    int depth() const;
    QString currentScreenName() const;

    /// Waits until the stack shows `objectName` and no transition runs.
    bool waitForScreen(const QString &objectName, int timeoutMs = 15000) const;

    /// The first visible item called `objectName`, searched in the current
    /// screen, then in the whole window (popups live in its overlay).
    QQuickItem *find(const QString &objectName) const;
    /// As `find`, failing the test when there is none.
    QQuickItem *need(const QString &objectName) const;

    void click(QQuickItem *item) const;
    void click(const QString &objectName) const { click(need(objectName)); }
    /// Clicks into the field, then types `text` key by key.
    void type(const QString &objectName, const QString &text) const;
    void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const;
    /// Resizes the window and waits until a frame at the new size has been drawn.
    void resize(int width, int height) const;

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QPointer<QQuickWindow> m_window;
};

/// Finds an item by objectName below `root`, visible ones only.
QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName);

/// The folder of the artwork disk cache that every run's engine uses, as
/// the app's own engine does (a temporary one, shared by the binary's tests).
QString imageCacheFolder();

/// Whether pictures of the screens are taken: KIVELO_UI_SHOTS names a folder.
bool shotsWanted();

/// Saves a picture of the window when KIVELO_UI_SHOTS names a folder.
void saveShot(QQuickWindow *window, const QString &name);

/// For a picture only: when pictures are taken, waits until `ready` holds (what
/// the picture should show has arrived, an animation has ended), then saves it;
/// otherwise does nothing, so no test waits for a picture nobody takes.
void saveShotWhen(QQuickWindow *window, const QString &name, const std::function<bool()> &ready,
                  int timeoutMs = 5000);

/// The network manager the application's own requests on the GUI thread go
/// through (a child of the application object); null before its first request.
QNetworkAccessManager *appNetworkManager();

/// Whether the application has asked for `path` (an address's path) through
/// appNetworkManager() and its answer has not arrived yet (nor failed).
bool appAwaitsAnswer(const QString &path);

} // namespace kivelo::test
