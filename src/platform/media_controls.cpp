/*
 * Holds the state shared with whichever desktop implementation create returns, and gates every
 * call into it. Each setter stores its value, returns early when it is equal to the old one, and
 * passes a Change to announce only while setActive has published. Each call into a virtual hook is
 * wrapped in try, so an implementation's exception is logged or swallowed. A failure in publish
 * leaves the controls inactive. The factory slot is read and swapped under one mutex.
 */
#include "platform/media_controls.h"

#include "platform/platform_registry.h"

#include <QMutex>

namespace kivelo {

// Messages below warning level are off unless the logging rules enable "kivelo.media".
Q_LOGGING_CATEGORY(lcMediaControls, "kivelo.media", QtWarningMsg)

namespace {

QMutex factoryMutex;

MediaControls::Factory &factorySlot()
{
    // Never destroyed: a player closing at exit may still ask for one.
    static auto *slot = new MediaControls::Factory();
    return *slot;
}

} // namespace

MediaControls::MediaControls(QObject *parent) : QObject(parent) {}

MediaControls::~MediaControls() = default;

// The factory is copied under the lock and called outside it. A factory that itself calls create
// or setFactory therefore does not deadlock on the non-recursive mutex. An empty factory falls
// back to makeMediaControls.
MediaControls *MediaControls::create(QObject *parent)
{
    Factory factory;
    {
        QMutexLocker lock(&factoryMutex);
        factory = factorySlot();
    }
    if (factory)
        return factory(parent);
    return makeMediaControls(parent);
}

MediaControls::Factory MediaControls::setFactory(Factory factory)
{
    QMutexLocker lock(&factoryMutex);
    return std::exchange(factorySlot(), std::move(factory));
}

bool MediaControls::setActive(bool active)
{
    // A request for the current state returns at once, so publish is never called twice in a row.
    if (active == m_active)
        return m_active;
    try {
        if (active) {
            m_active = publish();
        } else {
            // The flag drops before withdraw runs, so a withdraw that throws still leaves the
            // controls inactive.
            m_active = false;
            withdraw();
        }
    } catch (const std::exception &e) {
        qCWarning(lcMediaControls) << "media controls:" << e.what();
        m_active = false;
    } catch (...) {
        m_active = false;
    }
    return m_active;
}

void MediaControls::changed(Change change)
{
    // Values set while unpublished are only stored. Clients read them with Get once the player is
    // published, since publishing announces nothing.
    if (!m_active)
        return;
    try {
        announce(change);
    } catch (const std::exception &e) {
        // The desktop not hearing of a change never stops the player.
        qCWarning(lcMediaControls) << "media controls:" << e.what();
    } catch (...) {
    }
}

void MediaControls::setIdentity(const QString &identity, const QString &desktopEntry)
{
    if (identity == m_identity && desktopEntry == m_desktopEntry)
        return;
    m_identity = identity;
    m_desktopEntry = desktopEntry;
    changed(Change::Identity);
}

void MediaControls::setMetadata(const MediaInfo &info)
{
    if (info == m_metadata)
        return;
    m_metadata = info;
    changed(Change::Metadata);
}

void MediaControls::setPlaybackStatus(MediaPlaybackStatus status)
{
    if (status == m_status)
        return;
    m_status = status;
    changed(Change::PlaybackStatus);
}

void MediaControls::setPosition(qint64 positionUs)
{
    // There is no Change for the position; clients ask for it through the Position property.
    m_position = positionUs;
}

void MediaControls::jumpTo(qint64 positionUs)
{
    // Stored even while unpublished, so the position is right once the player is published.
    m_position = positionUs;
    if (!m_active)
        return;
    try {
        announceJump(positionUs);
    } catch (const std::exception &e) {
        qCWarning(lcMediaControls) << "media controls:" << e.what();
    } catch (...) {
    }
}

void MediaControls::setRate(double rate)
{
    if (rate == m_rate)
        return;
    m_rate = rate;
    changed(Change::Rate);
}

void MediaControls::setRateRange(double minimum, double maximum)
{
    if (minimum == m_minimumRate && maximum == m_maximumRate)
        return;
    m_minimumRate = minimum;
    m_maximumRate = maximum;
    changed(Change::RateRange);
}

void MediaControls::setVolume(double volume)
{
    if (volume == m_volume)
        return;
    m_volume = volume;
    changed(Change::Volume);
}

} // namespace kivelo
