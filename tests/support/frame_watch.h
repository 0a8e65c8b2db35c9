#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QTest>

#include <atomic>
#include <memory>

namespace kivelo::test {

/// Follows the frames a Qt Quick window draws, to wait for a frame that shows what the
/// GUI thread has set up (a size reached, a state changed) rather than for a time.
///
/// A frame is polished and synchronised while the GUI thread waits, then rendered and
/// swapped on the render thread, one frame after the other. So a frame synchronised after
/// mark() was taken shows the state the GUI thread had at mark() or later, and its swap
/// comes after the swaps of every earlier frame. (Also true of the single-threaded render
/// loop, where all of it runs on the GUI thread.)
class FrameWatch
{
public:
    explicit FrameWatch(QQuickWindow *window) : m_window(window)
    {
        const std::shared_ptr<Counts> counts = m_counts;
        // Both run on the render thread: counting only, no touching the window.
        m_synced = QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window, [counts] { ++counts->synced; },
            Qt::DirectConnection);
        m_swapped = QObject::connect(
            window, &QQuickWindow::frameSwapped, window,
            [counts] { counts->lastSwappedSync.store(counts->synced.load()); },
            Qt::DirectConnection);
    }
    ~FrameWatch()
    {
        QObject::disconnect(m_synced);
        QObject::disconnect(m_swapped);
    }
    FrameWatch(const FrameWatch &) = delete;
    FrameWatch &operator=(const FrameWatch &) = delete;

    /// The frames synchronised so far; call on the GUI thread once the state to be drawn is set.
    int mark() const { return m_counts->synced.load(); }

    /// Asks for a frame and waits until one synchronised after `mark` has been swapped.
    bool waitForFrameAfter(int mark, int timeoutMs = 5000)
    {
        if (m_window)
            m_window->update();
        return QTest::qWaitFor([&] { return m_counts->lastSwappedSync.load() > mark; }, timeoutMs);
    }

    /// Waits for a frame that shows the state set before this call.
    bool waitForNextFrame(int timeoutMs = 5000) { return waitForFrameAfter(mark(), timeoutMs); }

private:
    struct Counts
    {
        std::atomic<int> synced{0};
        std::atomic<int> lastSwappedSync{0}; // how many frames were synchronised at the last swap
    };

    QPointer<QQuickWindow> m_window;
    // Shared with the connections, which may still run on the render thread while this goes.
    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
    QMetaObject::Connection m_synced;
    QMetaObject::Connection m_swapped;
};

} // namespace kivelo::test
