/*
 * Builds a CastMember from one JSON credit. A non-object is rejected before any field is read, and
 * each field goes through the json_fields readers.
 */
#include "models/cast_member.h"

#include "models/json_fields.h"

#include <nlohmann/json.hpp>

namespace kivelo {

CastMember CastMember::fromJson(const nlohmann::json &object)
{
    json_fields::requireObject(object, QStringLiteral("A cast credit"));
    CastMember member;
    // A string or any other non-number "id" throws FormatError here.
    member.id = json_fields::integer(object, "id");
    member.name = json_fields::text(object, "name");
    member.character = json_fields::text(object, "character");
    member.profilePath = json_fields::text(object, "profile_path");
    return member;
}

} // namespace kivelo
