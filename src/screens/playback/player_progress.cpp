#include "screens/playback/player_progress.h"

#include "player/player_engine.h"
#include "screens/playback/player_screen.h"
#include "services/history_db.h"

#include <QDateTime>
#include <QPointer>

#include <cstdlib>

namespace kivelo {

namespace {

// A position report this close to the start means the resume seek was lost.
constexpr qint64 kResumeRetryBelowMs = 1000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// Writes one save. Takes everything by value and never touches the screen: a save made
// as the screen goes finishes after it.
QCoro::Task<> writeProgress(HistoryDb *db, QString historyKey, bool episode, QString showKey,
                            qint64 seasonNumber, qint64 episodeNumber, qint64 positionMs)
{
    try {
        std::optional<HistoryEntry> entry = co_await db->fetchByKey(historyKey);
        if (entry) {
            entry->playedAt = nowMs();
            entry->lastPosition = positionMs;
            co_await db->upsertHistory(*entry);
        }
        if (episode) {
            TvProgressEntry progress;
            progress.showKey = showKey;
            progress.seasonNumber = seasonNumber;
            progress.episodeNumber = episodeNumber;
            progress.positionMs = positionMs;
            progress.updatedAt = nowMs();
            co_await db->upsertTvProgress(progress);
        }
    } catch (const std::exception &error) {
        // Playback goes on; the next save tries again.
        qCWarning(lcPlayerScreen) << "progress not saved:" << error.what();
    } catch (...) {
        qCWarning(lcPlayerScreen) << "progress not saved";
    }
}

} // namespace

PlayerProgress::PlayerProgress(PlayerScreen &screen) : m_screen(screen)
{
    connect(&m_timer, &QTimer::timeout, this, &PlayerProgress::tick);
}

PlayerProgress::~PlayerProgress() = default;

bool PlayerProgress::hasEpisode() const
{
    return !m_screen.showKey().isEmpty() && m_screen.seasonNumber() >= 0 &&
           m_screen.episodeNumber() >= 0;
}

HistoryDb &PlayerProgress::db() const
{
    return m_db ? *m_db : HistoryDb::instance();
}

// --- Resuming -----------------------------------------------------------------------

void PlayerProgress::resume()
{
    restore();
}

QCoro::Task<> PlayerProgress::restore()
{
    // One restore at a time: position reports arrive many times a second while the
    // first one still waits on the database.
    if (m_restoreInFlight)
        co_return;
    m_restoreInFlight = true;
    QPointer<PlayerProgress> self(this);
    HistoryDb *db = &this->db();
    const QString historyKey = m_screen.historyKey();
    const bool episode = hasEpisode();
    const QString showKey = m_screen.showKey();
    try {
        std::optional<HistoryEntry> entry = co_await db->fetchByKey(historyKey);
        if (!self)
            co_return;
        if (entry && entry->lastPosition > 0) {
            if (PlayerEngine *engine = m_screen.engine())
                engine->seek(entry->lastPosition);
        } else if (episode) {
            std::optional<TvProgressEntry> progress = co_await db->fetchTvProgress(showKey);
            if (!self)
                co_return;
            // Progress of another episode of the show is not this one's.
            if (progress && progress->seasonNumber == m_screen.seasonNumber() &&
                progress->episodeNumber == m_screen.episodeNumber() && progress->positionMs > 0) {
                if (PlayerEngine *engine = m_screen.engine())
                    engine->seek(progress->positionMs);
                m_tvResumeApplied = true;
            }
        }
    } catch (const std::exception &error) {
        qCWarning(lcPlayerScreen) << "progress not read:" << error.what();
    } catch (...) {
        qCWarning(lcPlayerScreen) << "progress not read";
    }
    if (self)
        m_restoreInFlight = false;
}

void PlayerProgress::positionReported(qint64 positionMs, qint64 durationMs)
{
    // A seek made before the file was loaded can be lost; repeat the episode resume while
    // the position is still at the start.
    if (m_tvResumeApplied && positionMs < kResumeRetryBelowMs && !m_screen.showKey().isEmpty())
        restore();
    if (durationMs == 0)
        return;
    if (!m_nearEndSaved && durationMs - positionMs < kEndWindowMs) {
        m_nearEndSaved = true;
        save(0);
    }
}

// --- Saving -------------------------------------------------------------------------

void PlayerProgress::startTracking()
{
    m_timer.stop();
    m_timer.start(m_periodMs);
}

void PlayerProgress::stopTracking()
{
    m_timer.stop();
}

qint64 PlayerProgress::positionToSave(qint64 positionMs) const
{
    // In the credits a video counts as watched: it starts from the beginning next time.
    const qint64 duration = m_screen.duration();
    if (duration > 0 && duration - positionMs < kEndWindowMs)
        return 0;
    return positionMs;
}

void PlayerProgress::tick()
{
    emit ticked();
    PlayerEngine *engine = m_screen.engine();
    if (!engine)
        return;
    const qint64 p = engine->position();
    if (p <= 0)
        return;
    const qint64 value = positionToSave(p);
    if (m_lastSavedMs >= 0 && std::llabs(value - m_lastSavedMs) < kSaveDistanceMs)
        return;
    save(value);
}

void PlayerProgress::saveIfMoved()
{
    if (!m_screen.started() || m_screen.streamUrl().isEmpty())
        return;
    const qint64 p = m_screen.position();
    if (p <= 0)
        return;
    const qint64 value = positionToSave(p);
    if (value == m_lastSavedMs)
        return;
    save(value);
}

void PlayerProgress::save(qint64 positionMs)
{
    if (m_screen.streamUrl().isEmpty())
        return;
    // Set before the database is reached, so the next tick compares with this save.
    m_lastSavedMs = positionMs;
    writeProgress(&db(), m_screen.historyKey(), hasEpisode(), m_screen.showKey(),
                  m_screen.seasonNumber(), m_screen.episodeNumber(), positionMs);
}

} // namespace kivelo
