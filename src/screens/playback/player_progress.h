#pragma once

#include <QObject>
#include <QTimer>
#include <qcorotask.h>

namespace kivelo {

class HistoryDb;
class PlayerScreen;

/// Where the player resumes and what it keeps of the viewing position.
///
/// Resuming: the history row's position when it is above 0, else, for a TV episode, the
/// show's progress when it is of this same season and episode.
///
/// Saving: every `periodMs` while playing, when playback pauses and when the screen goes,
/// the position is saved if it moved (ticks: by 15 s or more since the last save). The
/// history row is written only if it exists; the show's progress row always for an
/// episode (one whose show key, season and episode are all given). Within the last 30 s
/// of a known duration every save writes 0, so a video watched into its credits starts
/// from the beginning next time.
///
/// Reads the screen's inputs, engine, position and duration as they are at each step.
class PlayerProgress : public QObject
{
    Q_OBJECT

public:
    static constexpr int kPeriodMs = 15000;
    static constexpr qint64 kSaveDistanceMs = 15000;
    static constexpr qint64 kEndWindowMs = 30000;

    explicit PlayerProgress(PlayerScreen &screen);
    ~PlayerProgress() override;

    /// For tests: a database of their own and a shorter period.
    void setHistoryDb(HistoryDb *db) { m_db = db; }
    void setPeriodMs(int ms) { m_periodMs = ms; }

    /// A video is about to open: its end save may happen once more.
    void rearmEndSave() { m_nearEndSaved = false; }
    /// The video was opened: reads where it was left and seeks there.
    void resume();
    /// A position report of the engine, with the duration known then.
    void positionReported(qint64 positionMs, qint64 durationMs);
    /// Playback started: ticks run.
    void startTracking();
    /// Playback paused or the screen goes: no more ticks.
    void stopTracking();
    /// Saves the position reached if it differs from the last save.
    void saveIfMoved();

    bool tracking() const { return m_timer.isActive(); }
    /// The position of the last save, -1 before any.
    qint64 lastSavedMs() const { return m_lastSavedMs; }
    /// The episode resumed from the show's progress rather than its history row.
    bool tvResumeApplied() const { return m_tvResumeApplied; }

signals:
    /// A periodic tick ran, whether or not it saved.
    void ticked();

private:
    bool hasEpisode() const;
    HistoryDb &db() const;
    QCoro::Task<> restore();
    void tick();
    qint64 positionToSave(qint64 positionMs) const;
    void save(qint64 positionMs);

    PlayerScreen &m_screen;
    HistoryDb *m_db = nullptr;
    QTimer m_timer;
    int m_periodMs = kPeriodMs;
    qint64 m_lastSavedMs = -1;
    bool m_nearEndSaved = false;
    bool m_tvResumeApplied = false;
    bool m_restoreInFlight = false;
};

} // namespace kivelo
