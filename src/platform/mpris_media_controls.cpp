/*
 * Publishes MediaControls on a D-Bus connection as an MPRIS player. The two adaptor classes are
 * declared here too, which is why the file ends by including its own moc output. The constructor
 * makes both adaptors children of the controls. publish registers the controls with
 * ExportAdaptors, so one path carries both interfaces, and then takes a bus name. Clients' reads
 * go from an adaptor to the controls' getters. Clients' requests pass through guarded to the
 * controls' signals. Changes from the base reach announce and leave as PropertiesChanged or
 * Seeked.
 */
#include "platform/mpris_media_controls.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>

namespace kivelo {

namespace {

// The standard interface that carries the PropertiesChanged signal sent by propertiesChanged.
constexpr const char *kPropertiesInterface = "org.freedesktop.DBus.Properties";

// Every request from the bus runs through here: nothing thrown by whoever carries it out
// may reach the bus's dispatch.
template <typename Action> void guarded(const char *request, Action &&action) noexcept
{
    // The function is noexcept, so anything escaping would terminate the program. Both catch
    // clauses log under the request's name and return normally to the bus dispatch.
    try {
        action();
    } catch (const std::exception &e) {
        qCWarning(lcMediaControls) << request << "failed:" << e.what();
    } catch (...) {
        // An exception not derived from std::exception has no message, so only the request's name
        // is logged.
        qCWarning(lcMediaControls) << request << "failed";
    }
}

// The counter is shared by every instance in the process and is atomic. The prefix increment makes
// the first id "/org/kivelo/Kivelo/Track/1".
QDBusObjectPath nextTrackId()
{
    // Each player opened is another item: a request meant for an earlier one is stale.
    static std::atomic<quint64> counter{0};
    return QDBusObjectPath(QStringLiteral("/org/kivelo/Kivelo/Track/%1").arg(++counter));
}

} // namespace

// --- org.mpris.MediaPlayer2 ---------------------------------------------------------

class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // As a child of the controls, the adaptor is found when they are registered with
    // ExportAdaptors and is deleted along with them.
    explicit MprisRootAdaptor(MprisMediaControls *controls)
        : QDBusAbstractAdaptor(controls), m_controls(controls)
    {
    }

    // Only the player closes, never the program.
    bool canQuit() const { return false; }
    // Raise is offered, and it is passed on as raiseRequested.
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    // Read from the controls on each Get, so no copy kept here can go stale.
    QString identity() const { return m_controls->identity(); }
    QString desktopEntry() const { return m_controls->desktopEntry(); }
    // Nothing is opened from outside: the player plays what the program chose.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }

public Q_SLOTS:
    void Raise()
    {
        guarded("Raise", [this] { emit m_controls->raiseRequested(); });
    }
    // Accepted and ignored, in line with CanQuit being false.
    void Quit() {}

private:
    // Not owned: this is the QObject parent passed to the constructor.
    MprisMediaControls *m_controls;
};

// --- org.mpris.MediaPlayer2.Player --------------------------------------------------

class MprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canControl)
    Q_PROPERTY(bool CanPause READ canControl)
    Q_PROPERTY(bool CanSeek READ canControl)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    explicit MprisPlayerAdaptor(MprisMediaControls *controls)
        : QDBusAbstractAdaptor(controls), m_controls(controls)
    {
    }

    // Every getter forwards to the controls; Metadata is rebuilt by metadataMap on each request.
    QString playbackStatus() const { return m_controls->playbackStatusText(); }
    double rate() const { return m_controls->rate(); }
    double minimumRate() const { return m_controls->minimumRate(); }
    double maximumRate() const { return m_controls->maximumRate(); }
    QVariantMap metadata() const { return m_controls->metadataMap(); }
    double volume() const { return m_controls->volume(); }
    // The value last given to setPosition or jumpTo; no change signal is sent for it.
    qlonglong position() const { return m_controls->position(); }
    // One item at a time: there is no next or previous one.
    bool canGoNext() const { return false; }
    bool canGoPrevious() const { return false; }
    // This one getter answers CanPlay, CanPause, CanSeek and CanControl alike.
    bool canControl() const { return true; }

    // With the default range of 1.0 to 1.0, only 1.0 becomes rateRequested, and 0 becomes
    // pauseRequested. A request for 0.5 is logged and dropped, and so are NaN and infinity, which
    // fail the finiteness test.
    void setRate(double rate)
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

    // NaN is dropped because std::clamp would return it unchanged. Other values are clamped: 1.4
    // is requested as 1.0, and -0.2 as 0.0.
    void setVolume(double volume)
    {
        guarded("Volume", [this, volume] {
            // The engine's normal level is its loudest.
            if (!std::isnan(volume))
                emit m_controls->volumeRequested(std::clamp(volume, 0.0, 1.0));
        });
    }

public Q_SLOTS:
    // Next and Previous do nothing, in line with CanGoNext and CanGoPrevious being false.
    void Next() {}
    void Previous() {}
    void Play()
    {
        guarded("Play", [this] { emit m_controls->playRequested(); });
    }
    void Pause()
    {
        guarded("Pause", [this] { emit m_controls->pauseRequested(); });
    }
    void PlayPause()
    {
        guarded("PlayPause", [this] { emit m_controls->playPauseRequested(); });
    }
    void Stop()
    {
        guarded("Stop", [this] { emit m_controls->stopRequested(); });
    }
    // The offset is passed on as it comes, with a negative value meaning back; no bound is applied
    // here.
    void Seek(qlonglong offset)
    {
        guarded("Seek", [this, offset] { emit m_controls->seekRequested(offset); });
    }
    // trackId is captured by reference; guarded calls the lambda before SetPosition returns, so
    // the reference is still valid.
    void SetPosition(const QDBusObjectPath &trackId, qlonglong position)
    {
        guarded("SetPosition", [this, &trackId, position] {
            // A length of 0 means unknown, and then only the lower bound is checked. With a length
            // of 60000000, a position of 60000000 passes and 60000001 is refused.
            const qint64 length = m_controls->metadata().lengthUs;
            // A request meant for another item, before the start or past the end.
            if (trackId != m_controls->trackId() || position < 0 ||
                (length > 0 && position > length)) {
                qCDebug(lcMediaControls) << "SetPosition ignored:" << trackId.path() << position;
                return;
            }
            emit m_controls->setPositionRequested(position);
        });
    }
    // Ignored; the root interface lists no URI schemes or MIME types to open.
    void OpenUri(const QString &uri) { Q_UNUSED(uri); }

Q_SIGNALS:
    // Emitted by announceJump; as an adaptor signal it goes out under the Player interface.
    void Seeked(qlonglong position);

private:
    MprisMediaControls *m_controls;
};

// --- The published player -------------------------------------------------------------

MprisMediaControls::MprisMediaControls(QDBusConnection bus, QObject *parent)
    : MediaControls(parent), m_bus(std::move(bus)), m_trackId(nextTrackId()),
      m_root(new MprisRootAdaptor(this)), m_player(new MprisPlayerAdaptor(this))
{
}

// withdraw runs inside guarded, because an exception escaping a destructor, which is noexcept by
// default, would terminate the program.
MprisMediaControls::~MprisMediaControls()
{
    // The base cannot reach this class's withdraw once this part is gone.
    guarded("withdrawing", [this] { withdraw(); });
}

// The track id and the title are always present; the title is included even when empty.
QVariantMap MprisMediaControls::metadataMap() const
{
    const MediaInfo info = metadata();
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(m_trackId)},
        {QStringLiteral("xesam:title"), info.title},
    };
    if (!info.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), info.artUrl);
    // An unknown length of 0 is left out. lengthUs 180000000 is sent as the 64-bit integer
    // 180000000.
    if (info.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(info.lengthUs));
    return map;
}

// Stopped, and any unmatched value, breaks out of the switch to the final return.
QString MprisMediaControls::playbackStatusText() const
{
    switch (playbackStatus()) {
    case MediaPlaybackStatus::Playing:
        return QStringLiteral("Playing");
    case MediaPlaybackStatus::Paused:
        return QStringLiteral("Paused");
    case MediaPlaybackStatus::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

bool MprisMediaControls::publish()
{
    // Without a connection nothing is registered, and false keeps the base inactive.
    if (!m_bus.isConnected()) {
        qCDebug(lcMediaControls) << "no D-Bus connection; the player is not published"
                                 << m_bus.lastError().message();
        return false;
    }
    // The object first: a client that sees the name appear finds it at once.
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this,
                              QDBusConnection::ExportAdaptors)) {
        qCWarning(lcMediaControls) << "cannot export the player at" << kObjectPath;
        return false;
    }
    // Set at once, so that withdraw and the failure path below know to unregister the object.
    m_objectRegistered = true;
    const QString plain = QString::fromLatin1(kServiceName);
    // With process id 4242, this is "org.mpris.MediaPlayer2.kivelo.instance4242".
    const QString instance =
        plain + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first, and the first name the bus grants is kept.
    for (const QString &name : {plain, instance}) {
        if (m_bus.registerService(name)) {
            m_serviceName = name;
            qCDebug(lcMediaControls) << "published as" << name;
            return true;
        }
    }
    qCWarning(lcMediaControls) << "cannot take the name" << plain << m_bus.lastError().message();
    // Neither name was taken, so the object is unregistered and a failed publish leaves nothing
    // behind.
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    m_objectRegistered = false;
    return false;
}

// The name goes before the object, the reverse of publish. Each flag is cleared, so a second call
// or a call without a publish does nothing.
void MprisMediaControls::withdraw()
{
    if (!m_serviceName.isEmpty()) {
        m_bus.unregisterService(m_serviceName);
        m_serviceName.clear();
    }
    if (m_objectRegistered) {
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
        m_objectRegistered = false;
    }
}

// Only the properties touched by the change are sent. Identity and DesktopEntry go under the root
// interface and the rest under the player interface; RateRange sends both bounds together.
void MprisMediaControls::announce(Change change)
{
    switch (change) {
    case Change::Identity:
        propertiesChanged(kRootInterface, {{QStringLiteral("Identity"), identity()},
                                           {QStringLiteral("DesktopEntry"), desktopEntry()}});
        break;
    case Change::Metadata:
        propertiesChanged(kPlayerInterface, {{QStringLiteral("Metadata"), metadataMap()}});
        break;
    case Change::PlaybackStatus:
        propertiesChanged(kPlayerInterface,
                          {{QStringLiteral("PlaybackStatus"), playbackStatusText()}});
        break;
    case Change::Rate:
        propertiesChanged(kPlayerInterface, {{QStringLiteral("Rate"), rate()}});
        break;
    case Change::RateRange:
        propertiesChanged(kPlayerInterface, {{QStringLiteral("MinimumRate"), minimumRate()},
                                             {QStringLiteral("MaximumRate"), maximumRate()}});
        break;
    case Change::Volume:
        propertiesChanged(kPlayerInterface, {{QStringLiteral("Volume"), volume()}});
        break;
    }
}

// Emitted on the player adaptor, so clients receive Seeked from the Player interface at the
// exported path.
void MprisMediaControls::announceJump(qint64 positionUs)
{
    emit m_player->Seeked(positionUs);
}

void MprisMediaControls::propertiesChanged(const char *interface, const QVariantMap &changed)
{
    // The adaptors answer Get and GetAll, but a change is only heard of when it is sent.
    QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kObjectPath),
                                                     QString::fromLatin1(kPropertiesInterface),
                                                     QStringLiteral("PropertiesChanged"));
    // The interface name, the changed values, and an empty list of invalidated properties.
    signal << QString::fromLatin1(interface) << changed << QStringList();
    // A failed send is only logged and not retried; Get still returns the current value.
    if (!m_bus.send(signal))
        qCDebug(lcMediaControls) << "PropertiesChanged not sent" << m_bus.lastError().message();
}

} // namespace kivelo

#include "mpris_media_controls.moc"
