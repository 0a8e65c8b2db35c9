#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// The one way screens change the stack of screens. Screens name the screen
/// to open ("HomeScreen") and its inputs; the application frame's stack view
/// carries the request out. There are no routes beyond the screens' names:
/// a screen named N is the QML file N.qml of the module's screens folder.
class Navigator : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum Operation {
        Push,       ///< open on top of the current screen
        Replace,    ///< replace the current screen
        ReplaceAll, ///< replace every screen; nothing is left to return to
        Pop,        ///< return to the previous screen, if there is one
    };
    Q_ENUM(Operation)

    static Navigator *instance();
    static Navigator *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE void push(const QString &screen, const QVariantMap &properties = {});
    Q_INVOKABLE void replace(const QString &screen, const QVariantMap &properties = {});
    Q_INVOKABLE void replaceAll(const QString &screen, const QVariantMap &properties = {});
    /// The bottom screen stays where it is.
    Q_INVOKABLE void pop();

    /// The QML file of a screen that can be pushed or replaced; an empty URL
    /// for any other name.
    static QUrl screenUrl(const QString &screen);

signals:
    /// Carried out by the application frame. `screen` is the address of the
    /// screen's QML file as text (what StackView takes), empty for Pop.
    void requested(kivelo::Navigator::Operation operation, const QString &screen,
                   const QVariantMap &properties);

private:
    explicit Navigator(QObject *parent = nullptr) : QObject(parent) {}
    void request(Operation operation, const QString &screen, const QVariantMap &properties);
};

} // namespace kivelo
