/*
 * Sets application-wide defaults before the first window and runs a callback once an item's window
 * has drawn a frame. startPreparingApplicationFrame() sets the locale, style, default font and
 * text-field accessibility on the calling thread, then loads the fonts on a worker thread and
 * returns that future; prepareApplicationFrame() waits for it. whenFirstFrameDrawn() first waits
 * for the item to get a window when it has none.
 */
#include "screens/shell/app_frame.h"

#include "theme/app_theme.h"
#include "widgets/text_field_accessible.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>

namespace kivelo {

void prepareApplicationFrame()
{
    startPreparingApplicationFrame().waitForFinished();
}

QFuture<void> startPreparingApplicationFrame()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    // The default font only names its family: it is looked up when text is
    // laid out, by which time the typefaces are there.
    QGuiApplication::setFont(AppTheme::light()->bodyMedium());
    installTextFieldAccessibility();
    return QtConcurrent::run([] { AppTheme::loadFonts(); });
}

namespace {

void afterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> then)
{
    // frameSwapped comes from the render thread when rendering is threaded.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, context, std::move(then),
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

} // namespace

void whenFirstFrameDrawn(QQuickItem *item, QObject *context, std::function<void()> then)
{
    if (!item || !context)
        return;
    if (QQuickWindow *window = item->window()) {
        afterNextFrame(window, context, std::move(then));
        return;
    }
    // The callback and the connection are shared so the lambda can disconnect itself once a
    // non-null window arrives; a null window leaves it waiting.
    auto shared = std::make_shared<std::function<void()>>(std::move(then));
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(item, &QQuickItem::windowChanged, context,
                                   [context, shared, connection](QQuickWindow *window) {
                                       if (!window)
                                           return;
                                       QObject::disconnect(*connection);
                                       afterNextFrame(window, context, *shared);
                                   });
}

} // namespace kivelo
