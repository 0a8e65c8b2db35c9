#pragma once

#include "models/db_row.h"

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <nlohmann/json_fwd.hpp>

namespace kivelo {

/// One catalogue title, a movie or a TV show. Texts are never absent (a
/// missing value is the empty text) and numbers default to 0.
struct Movie
{
    Q_GADGET
    Q_PROPERTY(bool isTv MEMBER isTv CONSTANT)
    Q_PROPERTY(QString banner MEMBER banner CONSTANT)
    Q_PROPERTY(QString description MEMBER description CONSTANT)
    Q_PROPERTY(QString duration MEMBER duration CONSTANT)
    Q_PROPERTY(QString imdbUrl MEMBER imdbUrl CONSTANT)
    Q_PROPERTY(QString info MEMBER info CONSTANT)
    Q_PROPERTY(QString keyId MEMBER keyId CONSTANT)
    Q_PROPERTY(QString link MEMBER link CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString poster MEMBER poster CONSTANT)
    Q_PROPERTY(double rating MEMBER rating CONSTANT)
    Q_PROPERTY(QString tmdbId MEMBER tmdbId CONSTANT)
    Q_PROPERTY(QString trailer MEMBER trailer CONSTANT)
    Q_PROPERTY(qint64 views MEMBER views CONSTANT)
    Q_PROPERTY(QString year MEMBER year CONSTANT)
    Q_PROPERTY(QString movieType MEMBER movieType CONSTANT)
    Q_PROPERTY(QString seasonKey MEMBER seasonKey CONSTANT)
    Q_PROPERTY(qint64 createdAt MEMBER createdAt CONSTANT)

public:
    bool isTv = false;
    QString banner;
    QString description;
    QString duration;
    QString imdbUrl;
    QString info;
    QString keyId;
    QString link;
    QString name;
    QString poster;
    double rating = 0.0;
    QString tmdbId;
    QString trailer;
    qint64 views = 0;
    QString year;
    QString movieType;
    QString seasonKey;
    qint64 createdAt = 0;

    /// One element of the catalogue document's "data" array. Keys it does not
    /// know are ignored; a non-object gives the all-default record.
    static Movie fromJson(const nlohmann::json &object);

    /// One row of the `movies` table.
    static Movie fromDb(const DbRow &row);

    /// Columns of the `movies` table written by `toDbValues`, in that order.
    /// `created_at` is not among them: the catalogue cache alone decides it.
    static const QStringList &dbColumns();

    /// Column values for `dbColumns()`: booleans as 0/1, rating as a double,
    /// views as an integer, texts as they are.
    QVariantList toDbValues() const;

    /// Calls `visit` with each value of `toDbValues()`, in the same order,
    /// straight from the fields (an `int` for is_tv, a `double` for rating,
    /// a `qint64` for views, `const QString &` for the texts), so a store of
    /// many titles builds no list of values per title.
    template <typename Visit> void visitDbValues(Visit &&visit) const
    {
        visit(isTv ? 1 : 0);
        visit(banner);
        visit(description);
        visit(duration);
        visit(imdbUrl);
        visit(info);
        visit(keyId);
        visit(link);
        visit(name);
        visit(poster);
        visit(rating);
        visit(tmdbId);
        visit(trailer);
        visit(views);
        visit(year);
        visit(movieType);
        visit(seasonKey);
    }

    /// The time stamp at the end of a title key, in milliseconds: a trailing
    /// run of fewer than 13 digits counts as seconds, 13 or more as
    /// milliseconds; 0 when the key has no trailing digit, the run is 0, or it
    /// does not fit a signed 64-bit integer.
    static qint64 keyTimestampMillis(QStringView key);

    /// `info` split at "/", pieces trimmed, empty pieces dropped, order kept.
    static QStringList genreList(const QString &info);
    QStringList genres() const { return genreList(info); }

    bool operator==(const Movie &) const = default;
};

/// One shared copy of the texts that repeat from title to title in a large
/// catalogue (years, durations, genre lists, languages, season keys): with
/// 100,000 titles, holding each of them once per title costs some 25 MB.
/// Used while a whole catalogue is read; the copies stay shared afterwards.
class RepeatedTexts
{
public:
    void share(Movie &movie);

private:
    void share(QString &text);
    QSet<QString> m_seen;
};

} // namespace kivelo

// Every member is relocatable (QString, numbers), so lists of records grow
// by moving memory instead of element by element.
Q_DECLARE_TYPEINFO(kivelo::Movie, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(kivelo::Movie)
