/*
 * Builds the track lists a player offers before any file is loaded.
 */
#include "player/player_engine.h"

namespace kivelo {

PlayerTrackLists PlayerTrackLists::pseudoOnly()
{
    // Both lists get the same two entries, "auto" first and then "no", each with an empty title
    // and language.
    const QList<PlayerTrack> pseudo{{QString::fromLatin1(kAutoTrackId), {}, {}},
                                    {QString::fromLatin1(kNoTrackId), {}, {}}};
    return {pseudo, pseudo};
}

} // namespace kivelo
