#pragma once

#include <QMetaType>
#include <QString>
#include <nlohmann/json_fwd.hpp>

namespace kivelo {

/// One episode of a season. `episodeNumber` is the number its source gives;
/// wherever an episode is numbered for the user or for saved progress, the
/// number is this value plus 1.
struct TvEpisode
{
    Q_GADGET
    Q_PROPERTY(qint64 id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(int episodeNumber MEMBER episodeNumber CONSTANT)
    Q_PROPERTY(QString overview MEMBER overview CONSTANT)
    Q_PROPERTY(int runtime MEMBER runtime CONSTANT)
    Q_PROPERTY(QString stillPath MEMBER stillPath CONSTANT)
    Q_PROPERTY(double voteAverage MEMBER voteAverage CONSTANT)
    Q_PROPERTY(QString link MEMBER link CONSTANT)

public:
    qint64 id = 0;
    QString name;
    int episodeNumber = 0;
    QString overview;
    int runtime = 0;   // minutes
    QString stillPath; // artwork path for ApiService::bannerUrl
    double voteAverage = 0.0;
    QString link; // stream path for ApiService::streamUrl; TMDB episodes have none

    /// An episode object. Number-kind members ("id", "episode_number",
    /// "runtime", "vote_average") must be numbers, absent or null (integers
    /// are cut toward zero); text-kind members take any value's text form.
    /// Throws FormatError otherwise, or for a non-object.
    static TvEpisode fromJson(const nlohmann::json &object);

    /// An episode object of the episode database, where the episode's number
    /// is its "key" when that is present and not null, else "episode_number".
    static TvEpisode fromEpisodeDb(const nlohmann::json &object);

    bool operator==(const TvEpisode &) const = default;
};

} // namespace kivelo

// Every member is relocatable (QString, numbers), so lists of records grow
// by moving memory instead of element by element.
Q_DECLARE_TYPEINFO(kivelo::TvEpisode, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(kivelo::TvEpisode)
