#pragma once
// The main window comes back where the user left it: size, position,
// maximised or not, and the screen it was on. Saved shortly after each
// change, so a crash or a forced stop keeps the last placement.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <optional>

class QWindow;

namespace kivelo {

/// Where the window was, as saved.
struct WindowPlacement
{
    QRect geometry; ///< The window's normal (not maximised) frame-less geometry.
    bool maximized = false;
    QString screen; ///< The name of the screen it was on.

    bool operator==(const WindowPlacement &) const = default;
};

/// A screen as far as placing a window goes.
struct ScreenArea
{
    QString name;
    QRect available; ///< Without panels and docks.
};

/// Where to open the window for `saved` on the screens there are now
/// (`primary` indexes `screens`). The saved geometry stands while its screen
/// is there and enough of the window's top lies on some screen to grab it;
/// otherwise the window is centred on the primary screen. The size is
/// clamped to the screen it opens on, and never below `minimum`.
QRect placeWindow(const WindowPlacement &saved, const QList<ScreenArea> &screens, int primary,
                  QSize minimum = {});

/// Where the placement is kept by default: "window.conf" in the app's configuration folder.
QString defaultWindowPlacementFile();

/// The saved placement, in a settings file of its own (not the session's).
class WindowPlacementStore
{
public:
    /// `file` empty: defaultWindowPlacementFile().
    explicit WindowPlacementStore(QString file = {});
    std::optional<WindowPlacement> load() const;
    void save(const WindowPlacement &placement);

private:
    QString m_file;
};

/// Watches a window and saves its placement a moment after it changes.
/// Full screen belongs to the player and is never saved: the placement from
/// before it stays.
class WindowPlacementKeeper : public QObject
{
    Q_OBJECT
public:
    static constexpr int kSaveDelayMs = 500;

    WindowPlacementKeeper(QWindow *window, WindowPlacementStore store, QObject *parent = nullptr);

    /// The placement the window has now (its last normal geometry when
    /// maximised), or nothing while it is full screen, minimised or hidden.
    std::optional<WindowPlacement> current() const;

    /// Saves at once what is pending (at exit, when the window may already
    /// be closed: the last placement it had is saved).
    void flush();
    /// A change is waiting for its save.
    bool isPending() const { return m_pending; }

signals:
    void saved();

private:
    void changed();
    void save();

    QPointer<QWindow> m_window;
    WindowPlacementStore m_store;
    QTimer m_timer;
    QRect m_normal;
    std::optional<WindowPlacement> m_latest;
    bool m_pending = false;
};

/// The screens of this desktop, for placeWindow.
QList<ScreenArea> currentScreens(int *primary);

/// The window properties (x, y, width, height and, when maximised,
/// visibility) that open the main window as `saved` says on the screens
/// there are now; set before the window is created, so it is shown there.
QVariantMap placementProperties(const WindowPlacement &saved);

/// Brings `window` to the front, restored if minimised: a later launch of
/// the app asked for it.
void bringToFront(QWindow *window);

} // namespace kivelo
