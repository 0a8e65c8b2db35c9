/*
 * Turns a screen's name into the address of its QML file and announces the stack change through
 * the requested signal, which the application frame carries out. push, replace and replaceAll all
 * go through request, which drops, with a warning, any name missing from the folder table; pop
 * needs no name and is sent straight on. C++ and QML share one Navigator: instance makes it on
 * first call, and create hands that same object to the engine.
 */
#include "app/navigator.h"

#include <QLoggingCategory>
#include <QHash>

// Only warnings are logged by default; an unknown screen name is the one message logged here.
Q_LOGGING_CATEGORY(lcNavigation, "kivelo.ui", QtWarningMsg)

namespace kivelo {

Navigator *Navigator::instance()
{
    static Navigator *navigator = new Navigator;
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    Navigator *navigator = instance();
    // With C++ ownership the QML engine never deletes the object that instance() goes on
    // returning.
    QQmlEngine::setObjectOwnership(navigator, QQmlEngine::CppOwnership);
    return navigator;
}

QUrl Navigator::screenUrl(const QString &screen)
{
    // Each screen's QML sits in the folder of its feature.
    static const QHash<QString, QString> folders{
        {QStringLiteral("SplashScreen"), QStringLiteral("shell")},
        {QStringLiteral("HomeScreen"), QStringLiteral("shell")},
        {QStringLiteral("LoginScreen"), QStringLiteral("account")},
        {QStringLiteral("RegisterScreen"), QStringLiteral("account")},
        {QStringLiteral("CategoryScreen"), QStringLiteral("browse")},
        {QStringLiteral("SearchScreen"), QStringLiteral("browse")},
        {QStringLiteral("DetailScreen"), QStringLiteral("detail")},
        {QStringLiteral("TrailerPlayerScreen"), QStringLiteral("detail")},
        {QStringLiteral("PlayerScreen"), QStringLiteral("playback")},
        {QStringLiteral("DownloadScreen"), QStringLiteral("downloads")},
    };
    // Example: "PlayerScreen" gives "qrc:/Kivelo/screens/playback/PlayerScreen.qml"; a name not
    // listed gives an empty URL.
    const auto folder = folders.constFind(screen);
    if (folder == folders.constEnd())
        return {};
    return QUrl(QStringLiteral("qrc:/Kivelo/screens/%1/%2.qml").arg(*folder, screen));
}

void Navigator::push(const QString &screen, const QVariantMap &properties)
{
    request(Push, screen, properties);
}

void Navigator::replace(const QString &screen, const QVariantMap &properties)
{
    request(Replace, screen, properties);
}

void Navigator::replaceAll(const QString &screen, const QVariantMap &properties)
{
    request(ReplaceAll, screen, properties);
}

void Navigator::pop()
{
    // Pop skips the lookup, so the signal carries an empty screen and no properties.
    emit requested(Pop, QString(), {});
}

void Navigator::request(Operation operation, const QString &screen, const QVariantMap &properties)
{
    const QUrl url = screenUrl(screen);
    // An unknown name emits nothing, so the stack stays as it is.
    if (url.isEmpty()) {
        qCWarning(lcNavigation) << "not a screen:" << screen;
        return;
    }
    emit requested(operation, url.toString(), properties);
}

} // namespace kivelo
