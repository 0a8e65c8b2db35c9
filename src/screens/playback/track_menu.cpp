/*
 * Turns the reported audio and subtitle tracks into the dialog's option lists and holds the
 * pending choices until they are applied. prepare() copies the track lists and takes the pending
 * ids from the engine; the choose methods overwrite them; apply() sends both to the engine, audio
 * first. The option lists are rebuilt from that copy on each call, so a pending change shows in
 * them at once.
 */
#include "screens/playback/track_menu.h"

#include "screens/playback/player_format.h"

#include <QCoreApplication>
#include <QVariantMap>

namespace kivelo {

namespace {

QVariantList optionsFor(const QList<PlayerTrack> &tracks, const QString &pending,
                        const QString &fallbackName)
{
    QVariantList options;
    auto add = [&](const QString &label, const QString &id) {
        options.append(QVariantMap{{QStringLiteral("label"), label},
                                   {QStringLiteral("id"), id},
                                   {QStringLiteral("selected"), id == pending}});
    };
    add(QCoreApplication::translate("TrackMenu", "None"), QString::fromLatin1(kNoTrackId));
    add(QCoreApplication::translate("TrackMenu", "Auto"), QString::fromLatin1(kAutoTrackId));
    for (const PlayerTrack &track : tracks) {
        // A track that reports the auto or none id is skipped, since those two entries already
        // head the list.
        if (track.id == QLatin1String(kAutoTrackId) || track.id == QLatin1String(kNoTrackId))
            continue;
        // fallbackName gets the track id, so "Audio %1" with id 2 gives "Audio 2", and goes to
        // trackLabel beside the title and language.
        add(PlayerFormat::trackLabel(track.title, track.language, fallbackName.arg(track.id)),
            track.id);
    }
    return options;
}

} // namespace

bool TrackMenu::prepare(const PlayerTrackLists &tracks, const PlayerEngine *engine)
{
    m_tracks = tracks;
    m_pendingAudio = engine ? engine->audioTrack() : QString::fromLatin1(kAutoTrackId);
    m_pendingSubtitle = engine ? engine->subtitleTrack() : QString::fromLatin1(kAutoTrackId);
    // True when at least one of the two lists has a track.
    return !m_tracks.audio.isEmpty() || !m_tracks.subtitles.isEmpty();
}

void TrackMenu::apply(PlayerEngine &engine) const
{
    engine.selectAudioTrack(m_pendingAudio);
    engine.selectSubtitleTrack(m_pendingSubtitle);
}

QVariantList TrackMenu::audioOptions() const
{
    return optionsFor(m_tracks.audio, m_pendingAudio,
                      QCoreApplication::translate("TrackMenu", "Audio %1"));
}

QVariantList TrackMenu::subtitleOptions() const
{
    return optionsFor(m_tracks.subtitles, m_pendingSubtitle,
                      QCoreApplication::translate("TrackMenu", "Sub %1"));
}

bool TrackMenu::tabs() const
{
    return !m_tracks.audio.isEmpty() && !m_tracks.subtitles.isEmpty();
}

bool TrackMenu::sectionIsAudio() const
{
    return !m_tracks.audio.isEmpty();
}

QString TrackMenu::sectionTitle() const
{
    return sectionIsAudio() ? QCoreApplication::translate("TrackMenu", "Audio")
                            : QCoreApplication::translate("TrackMenu", "Subtitles");
}

} // namespace kivelo
