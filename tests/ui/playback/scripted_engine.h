/*
 * A PlayerEngine that does no playback: each request method records its argument in a public list
 * or field, and each query returns a public field that the test sets directly. setPlaying, report
 * and setBuffering change state and emit the matching change signal, the way a real engine would
 * report progress. play and pause go through setPlaying, and setVolume emits volumeChanged. seek,
 * setRate and the track selections only record the call, so position, playing state and the chosen
 * tracks stay as they were until the test changes them.
 */
#pragma once

#include "player/player_engine.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kivelo::test {

// An engine whose state the test sets and whose requests it reads back.
class ScriptedEngine : public PlayerEngine
{
public:
    void open(const QString &address, const QStringList &headers) override
    {
        // Keeps every address in call order, but only the latest call's headers.
        opened.append(address);
        openHeaders = headers;
    }
    void play() override { setPlaying(true); }
    void pause() override { setPlaying(false); }
    void seek(qint64 positionMs) override { seeks.append(positionMs); }
    void setRate(double rate) override { rates.append(rate); }
    void setVolume(double v) override
    {
        volumeValue = v;
        emit volumeChanged();
    }
    // The "audio:" and "sub:" prefixes keep both kinds of selection in one list, in call order.
    // audioTrack() and subtitleTrack() still return the fields, unchanged.
    void selectAudioTrack(const QString &id) override { selections.append("audio:" + id); }
    void selectSubtitleTrack(const QString &id) override { selections.append("sub:" + id); }
    void setBrightnessOffset(double offset) override { brightness = offset; }

    bool available() const override { return availableValue; }
    bool playing() const override { return playingValue; }
    qint64 position() const override { return positionValue; }
    qint64 duration() const override { return durationValue; }
    double volume() const override { return volumeValue; }
    bool buffering() const override { return bufferingValue; }
    PlayerTrackLists tracks() const override { return trackLists; }
    QString audioTrack() const override { return audioChoice; }
    QString subtitleTrack() const override { return subtitleChoice; }
    // Always empty, whatever subtitle track is chosen.
    QString subtitleText() const override { return {}; }

    void setPlaying(bool playing)
    {
        playingValue = playing;
        emit playingChanged();
    }
    // The default of -1 leaves the duration unchanged, so report(5000) only moves the position.
    // Any duration of 0 or more replaces it. Only positionChanged is emitted.
    void report(qint64 position, qint64 duration = -1)
    {
        if (duration >= 0)
            durationValue = duration;
        positionValue = position;
        emit positionChanged();
    }
    void setBuffering(bool buffering)
    {
        bufferingValue = buffering;
        emit bufferingChanged();
    }

    QStringList opened;
    QStringList openHeaders;
    QList<qint64> seeks;
    QList<double> rates;
    QStringList selections;
    double brightness = 0;
    bool availableValue = true;
    bool playingValue = false;
    qint64 positionValue = 0;
    qint64 durationValue = 0;
    double volumeValue = 100;
    bool bufferingValue = false;
    PlayerTrackLists trackLists = PlayerTrackLists::pseudoOnly();
    QString audioChoice = QStringLiteral("auto");
    QString subtitleChoice = QStringLiteral("auto");
};

} // namespace kivelo::test
