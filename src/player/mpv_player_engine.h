#pragma once

#include "player/player_engine.h"

#include <QPointer>

namespace kivelo {

class MpvVideoItem;

/// The player screen's engine on top of the mpv video item: the item draws, this
/// speaks the screen's terms (track ids as text with the two pseudo-tracks, brightness
/// as an offset). Holds the item weakly: once the item is gone, controls do nothing and
/// the state reads as stopped.
class MpvPlayerEngine final : public PlayerEngine
{
    Q_OBJECT
public:
    explicit MpvPlayerEngine(MpvVideoItem *item, QObject *parent = nullptr);

    void open(const QString &address, const QStringList &headers) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void selectAudioTrack(const QString &id) override;
    void selectSubtitleTrack(const QString &id) override;
    void setBrightnessOffset(double offset) override;

    bool available() const override;
    bool playing() const override;
    qint64 position() const override;
    qint64 duration() const override;
    double volume() const override;
    bool buffering() const override;
    PlayerTrackLists tracks() const override;
    QString audioTrack() const override;
    QString subtitleTrack() const override;
    QString subtitleText() const override;

private:
    QPointer<MpvVideoItem> m_item;
};

/// The track lists in the screen's terms from the item's list of track maps (id, type,
/// title, lang): audio and subtitles, each led by the "auto" and "no" pseudo-tracks.
PlayerTrackLists playerTracksFromMpv(const QVariantList &tracks);

} // namespace kivelo
