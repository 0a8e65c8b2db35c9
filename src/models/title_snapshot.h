#pragma once

#include "models/movie.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace kivelo {

/// The fields of a title that favourites and history keep beside their own,
/// so their lists show the title without the catalogue: copied from the
/// catalogue when the row is stored, never updated from it afterwards.
struct TitleSnapshot
{
    Q_GADGET
    Q_PROPERTY(QString movieKey MEMBER movieKey CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString poster MEMBER poster CONSTANT)
    Q_PROPERTY(QString year MEMBER year CONSTANT)
    Q_PROPERTY(QString duration MEMBER duration CONSTANT)
    Q_PROPERTY(QString genres MEMBER genres CONSTANT)

public:
    QString movieKey;
    QString title;
    QString poster;
    QString year;
    QString duration;
    QString genres;

    /// The fields of `movie`, under the names the rows keep them by.
    static TitleSnapshot fromMovie(const Movie &movie);
    /// The fields of a stored row by column name; missing or null read as "".
    static TitleSnapshot fromRow(const QVariantMap &row);
    /// Adds the fields to `row` under their column names.
    void addTo(QVariantMap &row) const;
    /// A title made of these fields alone: not a show, every other text empty.
    Movie toMovie() const;

    bool operator==(const TitleSnapshot &) const = default;
};

} // namespace kivelo

Q_DECLARE_METATYPE(kivelo::TitleSnapshot)
