#pragma once

#include "player/player_engine.h"

#include <QString>
#include <QVariantList>

namespace kivelo {

/// The track dialog while it is open: the tracks it lists, and the audio and subtitle
/// choices that wait for "OK". Cancelling drops the pending choices; nothing reaches the
/// engine before `apply()`.
class TrackMenu
{
public:
    /// Lists `tracks` with the engine's current choices pending ("auto" without an
    /// engine). False when there is no track at all to choose.
    bool prepare(const PlayerTrackLists &tracks, const PlayerEngine *engine);
    void choosePendingAudio(const QString &id) { m_pendingAudio = id; }
    void choosePendingSubtitle(const QString &id) { m_pendingSubtitle = id; }
    /// "OK": selects the pending audio, then the pending subtitle track.
    void apply(PlayerEngine &engine) const;

    /// {label, id, selected}: "None", "Auto", then each track by title, language or
    /// number ("Audio 2", "Sub 3").
    QVariantList audioOptions() const;
    QVariantList subtitleOptions() const;
    /// Both lists have entries: the dialog shows tabs; otherwise the one list under a
    /// section title.
    bool tabs() const;
    QString sectionTitle() const;
    bool sectionIsAudio() const;

    QString pendingAudio() const { return m_pendingAudio; }
    QString pendingSubtitle() const { return m_pendingSubtitle; }

private:
    PlayerTrackLists m_tracks;
    QString m_pendingAudio;
    QString m_pendingSubtitle;
};

} // namespace kivelo
