/*
 * Serves the MPRIS Player interface for one MprisMediaControls. Property reads go straight to the
 * controls' getters. Each method call or property write is checked and then passed on, inside
 * mpris::guarded, as one of the controls' signals. Nothing here stores state.
 */
#include "platform/linux/mpris_player_adaptor.h"

#include "platform/linux/mpris_guard.h"
#include "platform/linux/mpris_media_controls.h"

#include <algorithm>
#include <cmath>

namespace kivelo {

using mpris::guarded;

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisMediaControls *controls)
    : QDBusAbstractAdaptor(controls), m_controls(controls)
{
}

// Each getter reads the controls afresh, so Metadata is rebuilt by metadataMap on every request.
QString MprisPlayerAdaptor::playbackStatus() const
{
    return m_controls->playbackStatusText();
}
double MprisPlayerAdaptor::rate() const
{
    return m_controls->rate();
}
double MprisPlayerAdaptor::minimumRate() const
{
    return m_controls->minimumRate();
}
double MprisPlayerAdaptor::maximumRate() const
{
    return m_controls->maximumRate();
}
QVariantMap MprisPlayerAdaptor::metadata() const
{
    return m_controls->metadataMap();
}
double MprisPlayerAdaptor::volume() const
{
    return m_controls->volume();
}
qlonglong MprisPlayerAdaptor::position() const
{
    return m_controls->position();
}

// With a range of 0.5 to 2.0, a rate of 1.5 becomes rateRequested(1.5), while 3.0, NaN and
// infinity are logged and dropped.
void MprisPlayerAdaptor::setRate(double rate)
{
    guarded("Rate", [this, rate] {
        // A rate of 0 is how some clients say pause.
        if (rate == 0.0)
            emit m_controls->pauseRequested();
        else if (std::isfinite(rate) && rate >= m_controls->minimumRate() &&
                 rate <= m_controls->maximumRate())
            emit m_controls->rateRequested(rate);
        else
            qCDebug(lcMediaControls) << "rate" << rate << "is out of range";
    });
}

void MprisPlayerAdaptor::setVolume(double volume)
{
    guarded("Volume", [this, volume] {
        // The engine's normal level is its loudest.
        if (!std::isnan(volume))
            emit m_controls->volumeRequested(std::clamp(volume, 0.0, 1.0));
    });
}

void MprisPlayerAdaptor::Play()
{
    guarded("Play", [this] { emit m_controls->playRequested(); });
}

void MprisPlayerAdaptor::Pause()
{
    guarded("Pause", [this] { emit m_controls->pauseRequested(); });
}

void MprisPlayerAdaptor::PlayPause()
{
    guarded("PlayPause", [this] { emit m_controls->playPauseRequested(); });
}

void MprisPlayerAdaptor::Stop()
{
    guarded("Stop", [this] { emit m_controls->stopRequested(); });
}

void MprisPlayerAdaptor::Seek(qlonglong offset)
{
    guarded("Seek", [this, offset] { emit m_controls->seekRequested(offset); });
}

void MprisPlayerAdaptor::SetPosition(const QDBusObjectPath &trackId, qlonglong position)
{
    guarded("SetPosition", [this, &trackId, position] {
        // A length of 0 means unknown, and then only the lower bound is checked. With a length of
        // 60000000, a position of 60000000 passes and 60000001 is refused.
        const qint64 length = m_controls->metadata().lengthUs;
        // A request meant for another item, before the start or past the end.
        if (trackId != m_controls->trackId() || position < 0 || (length > 0 && position > length)) {
            qCDebug(lcMediaControls) << "SetPosition ignored:" << trackId.path() << position;
            return;
        }
        emit m_controls->setPositionRequested(position);
    });
}

} // namespace kivelo
