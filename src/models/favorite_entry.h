#pragma once

#include "models/movie.h"
#include "models/title_snapshot.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace kivelo {

/// One row of `favorites`: a title the user marked, as shown in the favourites list.
struct FavoriteEntry : public TitleSnapshot
{
    Q_GADGET
    Q_PROPERTY(QString movieType MEMBER movieType CONSTANT)
    Q_PROPERTY(qint64 addedAt MEMBER addedAt CONSTANT)

public:
    QString movieType;
    qint64 addedAt = 0;

    /// A row of the table by column name. Missing or null texts read as "",
    /// missing or null numbers as 0.
    static FavoriteEntry fromMap(const QVariantMap &row);
    /// Every column of the table under its column name.
    QVariantMap toMap() const;

    /// The row stored when `movie` is marked, at `addedAt` (ms since the epoch).
    static FavoriteEntry fromMovie(const Movie &movie, qint64 addedAt);
    /// The title the favourite stands for, from its stored values alone: not
    /// a show, no rating, views or time, every text it does not store empty.
    Movie toMovie() const;

    bool operator==(const FavoriteEntry &) const = default;
};

} // namespace kivelo

Q_DECLARE_METATYPE(kivelo::FavoriteEntry)
