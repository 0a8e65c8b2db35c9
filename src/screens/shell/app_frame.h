#pragma once

#include <QObject>
#include <functional>

class QQuickItem;

namespace kivelo {

/// Settings of the application frame that must be in place before the first
/// window is made: the controls style (Basic, customised per control by the
/// module's widgets), English (United States) as the one locale, the bundled
/// typefaces and the default font. Needs the application object.
void prepareApplicationFrame();

/// Calls `then` once, on the GUI thread, after the first frame that could
/// show `item` has been drawn: the next frame of its window, or of the window
/// it is later put into. Nothing is called when `context` is gone first.
void whenFirstFrameDrawn(QQuickItem *item, QObject *context, std::function<void()> then);

} // namespace kivelo
