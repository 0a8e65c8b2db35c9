/*
 * Provides one process-wide navigator that C++ and QML share. It turns screen names into QML file
 * addresses and announces stack operations through `requested`, which the view performs. Names
 * that do not look like a screen are logged and dropped, except for pop, which takes no name.
 */
#include "screens/navigator.h"

#include <QLoggingCategory>
#include <QRegularExpression>

// Only warnings and above are logged by default in this category.
Q_LOGGING_CATEGORY(lcNavigation, "kivelo.ui", QtWarningMsg)

namespace kivelo {

Navigator *Navigator::instance()
{
    // The object is created on first use and is never deleted.
    static Navigator *navigator = new Navigator;
    return navigator;
}

Navigator *Navigator::create(QQmlEngine *, QJSEngine *)
{
    Navigator *navigator = instance();
    // C++ ownership keeps the QML engine from destroying the shared instance that C++ callers
    // still use.
    QQmlEngine::setObjectOwnership(navigator, QQmlEngine::CppOwnership);
    return navigator;
}

QUrl Navigator::screenUrl(const QString &screen)
{
    // The name must start with a capital, contain only letters and end in "Screen", so no path
    // characters can reach the URL. "LoginScreen" gives qrc:/Kivelo/screens/LoginScreen.qml, while
    // "login" or "../Screen" give an empty URL.
    static const QRegularExpression name(QStringLiteral("^[A-Z][A-Za-z]*Screen$"));
    if (!name.match(screen).hasMatch())
        return {};
    return QUrl(QStringLiteral("qrc:/Kivelo/screens/%1.qml").arg(screen));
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
    // Pop names no screen, so it skips the check and emits with an empty string.
    emit requested(Pop, QString(), {});
}

void Navigator::request(Operation operation, const QString &screen, const QVariantMap &properties)
{
    const QUrl url = screenUrl(screen);
    // A rejected name emits nothing, so the stack stays as it was.
    if (url.isEmpty()) {
        qCWarning(lcNavigation) << "not a screen:" << screen;
        return;
    }
    emit requested(operation, url.toString(), properties);
}

} // namespace kivelo
