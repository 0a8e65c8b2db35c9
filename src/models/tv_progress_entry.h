#pragma once

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace kivelo {

/// One row of `tv_progress`: the last episode played of a show and where it stopped.
/// `episodeNumber` is the number as the player recorded it; times are ms.
struct TvProgressEntry
{
    Q_GADGET
    Q_PROPERTY(QString showKey MEMBER showKey CONSTANT)
    Q_PROPERTY(qint64 seasonNumber MEMBER seasonNumber CONSTANT)
    Q_PROPERTY(qint64 episodeNumber MEMBER episodeNumber CONSTANT)
    Q_PROPERTY(qint64 positionMs MEMBER positionMs CONSTANT)
    Q_PROPERTY(qint64 updatedAt MEMBER updatedAt CONSTANT)

public:
    QString showKey;
    qint64 seasonNumber = 0;
    qint64 episodeNumber = 0;
    qint64 positionMs = 0;
    qint64 updatedAt = 0;

    /// A row of the table by column name. Missing or null texts read as "",
    /// missing or null numbers as 0.
    static TvProgressEntry fromMap(const QVariantMap &row);
    /// Every column of the table under its column name.
    QVariantMap toMap() const;

    bool operator==(const TvProgressEntry &) const = default;
};

} // namespace kivelo

Q_DECLARE_METATYPE(kivelo::TvProgressEntry)
