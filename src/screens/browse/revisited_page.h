#pragma once

#include "app/shared_movie_repository.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcorotask.h>

namespace kivelo {

/// A page that reads its data again each time it is shown anew (favourites,
/// updates), so it follows what changed while the user was elsewhere. The
/// rows already shown stay while the new answer is on its way; the busy
/// state is for the first answer, and for any answer that follows a message
/// (the message gives way to the progress indicator until then).
class RevisitedPage : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// Waiting for an answer with nothing to show meanwhile.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The message shown instead of the list; "" when there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)

public:
    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool busy() const { return m_loading && !m_answered; }
    QString message() const { return m_message; }

signals:
    void repositoryChanged();
    void shownChanged();
    void busyChanged();
    void messageChanged();
    /// An answer arrived and is shown.
    void answered();

protected:
    using QObject::QObject;

    /// Reads the page's data and shows it; gives the message to show instead
    /// of the rows ("" for none), or nothing when the page went away while
    /// reading. Never throws.
    virtual QCoro::Task<std::optional<QString>> fetch(SharedMovieRepository *repository) = 0;

    /// Whether the page's rows may be opened now.
    bool canOpen() const { return m_shown && m_repository; }

private:
    QCoro::Task<> load();
    void setLoading(bool loading);

    QPointer<SharedMovieRepository> m_repository;
    bool m_shown = false;
    bool m_loading = false;
    bool m_answered = false;
    bool m_askAgain = false;
    QString m_message;
};

} // namespace kivelo
