#include "models/tv_season.h"

#include "models/json_fields.h"

#include <QCoreApplication>
#include <nlohmann/json.hpp>

namespace kivelo {

TvSeason TvSeason::fromJson(const nlohmann::json &object)
{
    json_fields::requireObject(object, QStringLiteral("A season"));
    // Not kept, but a wrong kind here means the answer is not what it claims to be.
    json_fields::requireNumberKind(object, "id");
    json_fields::requireNumberKind(object, "episode_count");
    TvSeason season;
    season.name = json_fields::text(object, "name");
    season.seasonNumber = json_fields::smallInteger(object, "season_number");
    return season;
}

TvSeason TvSeason::numbered(int seasonNumber)
{
    return TvSeason{QCoreApplication::translate("TvSeason", "Season %1").arg(seasonNumber),
                    seasonNumber};
}

} // namespace kivelo
