#pragma once

#include "screens/picked_titles_model.h"
#include "screens/shared_movie_repository.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

/// The updates page: every title that counts as recently added, newest
/// first. It asks for the catalogue again each time it is shown anew, so a
/// title that stopped being recent drops out at the next visit; the rows
/// already shown stay while the new answer is on its way.
class UpdatesScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UpdatesScreenController)
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// Waiting for the first answer: nothing to show yet.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The message shown instead of the list; "" when there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(PickedTitlesModel *titles READ titles CONSTANT)

public:
    explicit UpdatesScreen(QObject *parent = nullptr);

    /// Positions in `catalogue` of the titles recently added at `nowMs`,
    /// ordered by `createdAt`, largest first (titles with equal values keep
    /// their catalogue order), whether a title's recency comes from its key
    /// or from `createdAt`.
    static QList<int> recentTitles(const QList<Movie> &catalogue, qint64 nowMs);

    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool busy() const { return m_loading && !m_answered; }
    QString message() const { return m_message; }
    PickedTitlesModel *titles() const { return m_titles; }

    /// Opens the detail page of the title in `row`.
    Q_INVOKABLE void open(int row);

signals:
    void repositoryChanged();
    void shownChanged();
    void busyChanged();
    void messageChanged();
    /// An answer arrived and is shown.
    void answered();

private:
    QCoro::Task<> load();
    void setLoading(bool loading);

    QPointer<SharedMovieRepository> m_repository;
    PickedTitlesModel *m_titles;
    bool m_shown = false;
    bool m_loading = false;
    bool m_answered = false;
    bool m_askAgain = false;
    QString m_message;
};

} // namespace kivelo
