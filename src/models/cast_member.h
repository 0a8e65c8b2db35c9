#pragma once

#include <QMetaType>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace kivelo {

/// One cast credit of a title, as TMDB lists it.
struct CastMember
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString character MEMBER character CONSTANT)
    Q_PROPERTY(QString profilePath MEMBER profilePath CONSTANT)

public:
    qint64 id = 0;
    QString name;
    QString character;
    QString profilePath; // artwork path for ApiService::profileUrl

    /// One element of a TMDB credits "cast" array. "id" must be a number or
    /// null (cut toward zero, null or missing gives 0); the texts take any
    /// value's text form. Throws FormatError for a non-object or an "id" of
    /// another kind.
    static CastMember fromJson(const nlohmann::json &object);

    bool operator==(const CastMember &) const = default;
};

} // namespace kivelo

// Every member is relocatable (QString, numbers), so lists of records grow
// by moving memory instead of element by element.
Q_DECLARE_TYPEINFO(kivelo::CastMember, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(kivelo::CastMember)
