#pragma once

#include "models/favorite_entry.h"
#include "screens/browse/favorite_rows_model.h"
#include "screens/browse/revisited_page.h"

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
class FavoritesScreen : public RevisitedPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FavoritesScreenController)
    Q_PROPERTY(FavoriteRowsModel *favorites READ favorites CONSTANT)

public:
    explicit FavoritesScreen(QObject *parent = nullptr);

    /// The title a favourite stands for when the catalogue has none with its
    /// key: made from the stored values alone (not a show, no rating, views
    /// or time, every other text empty).
    static Movie titleFromFavorite(const FavoriteEntry &favorite) { return favorite.toMovie(); }

    /// For each favourite, the first catalogue title whose `keyId` equals its
    /// `movieKey`, or the title made from the favourite.
    static QList<Movie> titlesFor(const QList<FavoriteEntry> &favorites,
                                  const QList<Movie> &catalogue);

    FavoriteRowsModel *favorites() const { return m_favorites; }

    /// The database the favourites are read from; the process-wide one
    /// unless a test gives another.
    void setHistoryDb(HistoryDb *db) { m_db = db; }

    /// Opens the detail page of the title in `row`, while the page is shown.
    Q_INVOKABLE void open(int row);

private:
    QCoro::Task<std::optional<QString>> fetch(SharedMovieRepository *repository) override;

    FavoriteRowsModel *m_favorites;
    HistoryDb *m_db = nullptr;
};

} // namespace kivelo
