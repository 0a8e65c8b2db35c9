#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace kivelo {

/// Hands a title's trailer to the user's browser: trailers are web videos
/// and are not played inside the program. Opened on top of the detail page
/// with the trailer's id and the title's name.
class TrailerPlayerScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TrailerPlayerScreenController)
    Q_PROPERTY(QString trailerId READ trailerId WRITE setTrailerId NOTIFY trailerIdChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)

public:
    explicit TrailerPlayerScreen(QObject *parent = nullptr);

    QString trailerId() const { return m_trailerId; }
    void setTrailerId(const QString &trailerId);
    QString title() const { return m_title; }
    void setTitle(const QString &title);

    /// The trailer's watch page on the program's trailer site.
    QUrl trailerUrl() const;

    /// Opens the watch page in the default browser. The screen stays open and
    /// shows nothing either way, so it can be pressed again.
    Q_INVOKABLE void openTrailer();

signals:
    void trailerIdChanged();
    void titleChanged();

private:
    QString m_trailerId;
    QString m_title;
};

} // namespace kivelo
