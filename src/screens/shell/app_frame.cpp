#include "screens/shell/app_frame.h"

#include "theme/app_theme.h"
#include "widgets/text_field_accessible.h"

#include <QGuiApplication>
#include <QLocale>
#include <QPointer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>

namespace kivelo {

void prepareApplicationFrame()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    AppTheme::loadFonts();
    QGuiApplication::setFont(AppTheme::light()->bodyMedium());
    installTextFieldAccessibility();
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
