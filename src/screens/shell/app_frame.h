#pragma once

#include <QFuture>
#include <QObject>
#include <functional>

class QQuickItem;

namespace kivelo {

/// Settings of the application frame that must be in place before the first
/// window is made: the controls style (Basic, customised per control by the
/// module's widgets), English (United States) as the one locale, the bundled
/// typefaces and the default font. Needs the application object.
void prepareApplicationFrame();

/// As prepareApplicationFrame(), except that the bundled typefaces are
/// registered on a worker thread (the font database may be used from any),
/// so that the start-up can go on meanwhile. The returned future finishes
/// once they are registered; nothing may lay out text, so no window may be
/// made, before then.
QFuture<void> startPreparingApplicationFrame();

/// Calls `then` once, on the GUI thread, after the first frame that could
/// show `item` has been drawn: the next frame of its window, or of the window
/// it is later put into. Nothing is called when `context` is gone first.
void whenFirstFrameDrawn(QQuickItem *item, QObject *context, std::function<void()> then);

} // namespace kivelo
