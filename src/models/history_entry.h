#pragma once

#include "models/movie.h"
#include "models/title_snapshot.h"

#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace kivelo {

/// One row of `history`: a played title (or another key the player was
/// given) and where playback stopped.
struct HistoryEntry : public TitleSnapshot
{
    Q_GADGET
    Q_PROPERTY(qint64 playedAt MEMBER playedAt CONSTANT)
    Q_PROPERTY(qint64 lastPosition MEMBER lastPosition CONSTANT)

public:
    qint64 playedAt = 0;
    qint64 lastPosition = 0;

    /// A row of the table by column name. Missing or null texts read as "",
    /// missing or null numbers as 0.
    static HistoryEntry fromMap(const QVariantMap &row);
    /// Every column of the table under its column name.
    QVariantMap toMap() const;

    /// The row stored when `movie` is played at `playedAt` (ms since the
    /// epoch), with `lastPosition` as where playback resumes.
    static HistoryEntry fromMovie(const Movie &movie, qint64 playedAt, qint64 lastPosition);

    bool operator==(const HistoryEntry &) const = default;
};

} // namespace kivelo

Q_DECLARE_METATYPE(kivelo::HistoryEntry)
