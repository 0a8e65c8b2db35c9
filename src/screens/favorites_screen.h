#pragma once

#include "models/favorite_entry.h"
#include "screens/favorite_rows_model.h"
#include "screens/shared_movie_repository.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

class HistoryDb;

/// The favourites page: the user's favourites, newest first, each completed
/// with the catalogue's data for its title. It reads both again each time it
/// is shown anew; the rows already shown stay while the answer is on its way.
///
/// A catalogue that cannot be read does not hide the favourites: each is
/// then shown from its stored values, as one whose title left the catalogue
/// is. Only a failed read of the favourites shows "No favorites yet".
class FavoritesScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FavoritesScreenController)
    Q_PROPERTY(SharedMovieRepository *repository READ repository WRITE setRepository NOTIFY
                   repositoryChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    /// Waiting for the first answer: nothing to show yet.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    /// The message shown instead of the list; "" when there is none.
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(FavoriteRowsModel *favorites READ favorites CONSTANT)

public:
    explicit FavoritesScreen(QObject *parent = nullptr);

    /// The title a favourite stands for when the catalogue has none with its
    /// key: made from the stored values alone (not a show, no rating, views
    /// or time, every other text empty).
    static Movie titleFromFavorite(const FavoriteEntry &favorite);

    /// For each favourite, the first catalogue title whose `keyId` equals its
    /// `movieKey`, or the title made from the favourite.
    static QList<Movie> titlesFor(const QList<FavoriteEntry> &favorites,
                                  const QList<Movie> &catalogue);

    SharedMovieRepository *repository() const { return m_repository; }
    void setRepository(SharedMovieRepository *repository);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool busy() const { return m_loading && !m_answered; }
    QString message() const { return m_message; }
    FavoriteRowsModel *favorites() const { return m_favorites; }

    /// The database the favourites are read from; the process-wide one
    /// unless a test gives another.
    void setHistoryDb(HistoryDb *db) { m_db = db; }

    /// Opens the detail page of the title in `row`, while the page is shown.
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
    FavoriteRowsModel *m_favorites;
    HistoryDb *m_db = nullptr;
    bool m_shown = false;
    bool m_loading = false;
    bool m_answered = false;
    bool m_askAgain = false;
    QString m_message;
};

} // namespace kivelo
