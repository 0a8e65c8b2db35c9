/*
 * Decides where the main window opens and keeps its placement in an INI file of its own.
 * WindowPlacementStore reads and writes the geometry, the maximised flag and the screen name.
 * placeWindow fits a loaded placement to the screens present now, and placementProperties turns
 * the result into properties that are set before the window exists. WindowPlacementKeeper follows
 * a live window's moves, resizes, state changes and screen changes, and saves the latest placement
 * after a short quiet spell, or at once through flush.
 */
#include "platform/gui/window_placement.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>
#include <algorithm>

namespace kivelo {

namespace {

// How much of the window's top must lie on a screen for the user to reach
// its title bar and drag it back.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 32;

// Shrinks `size` to fit `area`, then grows it to `minimum`, which is itself first cut to the area,
// so the minimum never pushes the window past the screen. Example: size 3000x500 on a 1920x1040
// area with minimum 800x600 gives 1920x500, then 1920x600.
QSize clampedTo(QSize size, const QRect &area, QSize minimum)
{
    QSize fitted = size.boundedTo(area.size());
    return fitted.expandedTo(minimum.boundedTo(area.size()));
}

// Only the window's top strip, at most kGrabHeight tall, counts. A single screen must hold a
// kGrabWidth by kGrabHeight piece of that strip, or the whole width or height when the window is
// smaller. Example: a 1000x700 window at x=1900 shares only a 20x32 strip with a 1920-wide screen,
// so it counts as unreachable unless another screen holds 64 pixels of it.
bool reachable(const QRect &geometry, const QList<ScreenArea> &screens)
{
    const QRect top(geometry.topLeft(),
                    QSize(geometry.width(), std::min(geometry.height(), kGrabHeight)));
    return std::any_of(screens.cbegin(), screens.cend(), [&](const ScreenArea &screen) {
        const QRect shared = top.intersected(screen.available);
        return shared.width() >= std::min(kGrabWidth, geometry.width()) &&
               shared.height() >= std::min(kGrabHeight, geometry.height());
    });
}

QString settingsFile(const QString &file)
{
    return file.isEmpty() ? defaultWindowPlacementFile() : file;
}

} // namespace

QString defaultWindowPlacementFile()
{
    // A file of its own in the app's configuration folder: the window's placement is no
    // part of the remembered session, and the preferences' own location is no folder on
    // every system (on Windows it is a registry key).
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                             .filePath(QStringLiteral("window.conf"));
#ifndef Q_OS_WIN
    // Earlier builds kept it beside the preferences' file; it is moved once, so the window
    // still opens where the user left it.
    if (!QFileInfo::exists(file)) {
        const QSettings preferences(QSettings::NativeFormat, QSettings::UserScope,
                                    QStringLiteral("Kivelo"), QStringLiteral("Kivelo"));
        const QString earlier =
            QFileInfo(preferences.fileName()).dir().filePath(QStringLiteral("window.conf"));
        // The file is moved only when the old one exists and the new folder can be made. If the
        // rename fails, the old file stays where it is and the new path is still returned.
        if (earlier != file && QFileInfo::exists(earlier) &&
            QDir().mkpath(QFileInfo(file).absolutePath()))
            QFile::rename(earlier, file);
    }
#endif
    return file;
}

QRect placeWindow(const WindowPlacement &saved, const QList<ScreenArea> &screens, int primary,
                  QSize minimum)
{
    // With no screens or no valid saved geometry, the saved geometry is returned unchanged.
    if (screens.isEmpty() || !saved.geometry.isValid())
        return saved.geometry;
    const auto on = std::find_if(screens.cbegin(), screens.cend(),
                                 [&](const ScreenArea &s) { return s.name == saved.screen; });
    // If the saved screen is gone, or the saved spot lies too far off every screen, control falls
    // through to centring on the primary screen.
    if (on != screens.cend()) {
        const QSize size = clampedTo(saved.geometry.size(), on->available, minimum);
        const QRect geometry(saved.geometry.topLeft(), size);
        if (reachable(geometry, screens))
            return geometry;
    }
    // `primary` is clamped into the list, so -1 for an unlisted primary screen picks the first
    // screen.
    const ScreenArea &home = screens.at(std::clamp(primary, 0, int(screens.size()) - 1));
    // Example: 1200x800 saved and a primary area of 0,0 1920x1040 give 1200x800 at 360,120.
    QRect centred(QPoint(), clampedTo(saved.geometry.size(), home.available, minimum));
    centred.moveCenter(home.available.center());
    return centred;
}

// The file is found once: every save would otherwise open the preferences to
// learn their folder.
WindowPlacementStore::WindowPlacementStore(QString file) : m_file(settingsFile(file)) {}

std::optional<WindowPlacement> WindowPlacementStore::load() const
{
    const QSettings settings(m_file, QSettings::IniFormat);
    const QRect geometry = settings.value(QStringLiteral("window/geometry")).toRect();
    // Oversized values are refused the same way as a missing entry.
    if (!geometry.isValid() || geometry.width() > 100'000 || geometry.height() > 100'000)
        return std::nullopt;
    WindowPlacement placement;
    placement.geometry = geometry;
    placement.maximized = settings.value(QStringLiteral("window/maximized")).toBool();
    placement.screen = settings.value(QStringLiteral("window/screen")).toString();
    return placement;
}

void WindowPlacementStore::save(const WindowPlacement &placement)
{
    QSettings settings(m_file, QSettings::IniFormat);
    settings.setValue(QStringLiteral("window/geometry"), placement.geometry);
    settings.setValue(QStringLiteral("window/maximized"), placement.maximized);
    settings.setValue(QStringLiteral("window/screen"), placement.screen);
    // sync writes to disk at once, so the placement survives the process dying right after.
    settings.sync();
}

// Every save goes through the single-shot timer, and each change restarts it. A drag therefore
// saves once, kSaveDelayMs after the window stops.
WindowPlacementKeeper::WindowPlacementKeeper(QWindow *window, WindowPlacementStore store,
                                             QObject *parent)
    : QObject(parent), m_window(window), m_store(std::move(store))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(kSaveDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &WindowPlacementKeeper::save);
    if (!window)
        return;
    // A normal geometry is taken only from a window in no special state. A window that starts
    // maximised has none until it is first restored, and until then current() reports its
    // maximised geometry.
    if (window->windowStates() == Qt::WindowNoState)
        m_normal = window->geometry();
    for (auto signal :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, signal, this, &WindowPlacementKeeper::changed);
    connect(window, &QWindow::windowStateChanged, this, &WindowPlacementKeeper::changed);
    connect(window, &QWindow::screenChanged, this, &WindowPlacementKeeper::changed);
}

std::optional<WindowPlacement> WindowPlacementKeeper::current() const
{
    if (!m_window || !m_window->isVisible())
        return std::nullopt;
    const Qt::WindowStates states = m_window->windowStates();
    if (states & (Qt::WindowFullScreen | Qt::WindowMinimized))
        return std::nullopt;
    const bool maximized = states & Qt::WindowMaximized;
    WindowPlacement placement;
    placement.geometry = maximized && m_normal.isValid() ? m_normal : m_window->geometry();
    placement.maximized = maximized;
    placement.screen = m_window->screen() ? m_window->screen()->name() : QString();
    return placement;
}

void WindowPlacementKeeper::changed()
{
    // The normal geometry is what a maximised window goes back to, so it is
    // remembered only while the window is neither maximised nor full screen.
    if (m_window && m_window->windowStates() == Qt::WindowNoState && m_window->isVisible())
        m_normal = m_window->geometry();
    // Full screen, minimised or closing: the placement from before stays.
    const std::optional<WindowPlacement> now = current();
    // operator== compares all three fields, so a change event that alters nothing starts no save
    // and leaves the file alone.
    if (!now || now == m_latest)
        return;
    m_latest = now;
    m_pending = true;
    m_timer.start();
}

void WindowPlacementKeeper::flush()
{
    if (m_pending)
        save();
}

void WindowPlacementKeeper::save()
{
    // The timer is stopped first, so a flush leaves no second save queued behind it.
    m_timer.stop();
    if (!m_pending || !m_latest)
        return;
    m_pending = false;
    m_store.save(*m_latest);
    emit saved();
}

QList<ScreenArea> currentScreens(int *primary)
{
    QList<ScreenArea> screens;
    const QList<QScreen *> all = QGuiApplication::screens();
    for (QScreen *screen : all)
        screens.append({screen->name(), screen->availableGeometry()});
    if (primary)
        *primary = int(all.indexOf(QGuiApplication::primaryScreen()));
    return screens;
}

QVariantMap placementProperties(const WindowPlacement &saved)
{
    int primary = 0;
    const QRect geometry = placeWindow(saved, currentScreens(&primary), primary);
    QVariantMap properties{{QStringLiteral("x"), geometry.x()},
                           {QStringLiteral("y"), geometry.y()},
                           {QStringLiteral("width"), geometry.width()},
                           {QStringLiteral("height"), geometry.height()}};
    if (saved.maximized)
        properties.insert(QStringLiteral("visibility"), int(QWindow::Maximized));
    return properties;
}

void bringToFront(QWindow *window)
{
    if (!window)
        return;
    // Only the minimised bit is cleared; any other state, such as maximised, is kept.
    if (window->windowStates() & Qt::WindowMinimized)
        window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->requestActivate();
}

} // namespace kivelo
