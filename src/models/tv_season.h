#pragma once

#include <QMetaType>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace kivelo {

/// One season of a show.
struct TvSeason
{
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int seasonNumber MEMBER seasonNumber CONSTANT)

public:
    QString name;         // empty when the source gives none
    int seasonNumber = 0; // 0 when the source gives none

    /// One element of the "seasons" array of a TMDB show. "season_number",
    /// "id" and "episode_count" must be numbers (or absent or null); "name"
    /// takes any value's text form. Throws FormatError otherwise, or for a
    /// non-object.
    static TvSeason fromJson(const nlohmann::json &object);

    /// A season found in the episode database, which gives no name of its
    /// own: "Season " followed by the number.
    static TvSeason numbered(int seasonNumber);

    bool operator==(const TvSeason &) const = default;
};

} // namespace kivelo

// Every member is relocatable (QString, numbers), so lists of records grow
// by moving memory instead of element by element.
Q_DECLARE_TYPEINFO(kivelo::TvSeason, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(kivelo::TvSeason)
