/*
 * Publishes a MediaControls on a D-Bus connection as an MPRIS player. The constructor makes both
 * adaptors children of the controls, so registering the controls with ExportAdaptors exports both
 * interfaces at one path. publish registers that object and then a bus name, and withdraw undoes
 * whichever of the two took hold, tracked by m_serviceName and m_objectRegistered. The base hands
 * each change to announce only while published, and announce turns it into a PropertiesChanged
 * signal built from the current state; jumps go out as the player adaptor's Seeked signal.
 */
#include "platform/linux/mpris_media_controls.h"

#include "platform/linux/mpris_guard.h"
#include "platform/linux/mpris_player_adaptor.h"
#include "platform/linux/mpris_root_adaptor.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QStringList>
#include <QVariant>

#include <atomic>

namespace kivelo {

namespace {

// The standard interface whose PropertiesChanged signal carries every change sent by
// propertiesChanged below.
constexpr const char *kPropertiesInterface = "org.freedesktop.DBus.Properties";

// The counter is shared by every instance in the process and is atomic, so controls made on
// different threads still get distinct ids.
QDBusObjectPath nextTrackId()
{
    // Each player opened is another item: a request meant for an earlier one is stale.
    static std::atomic<quint64> counter{0};
    // The increment comes before use, so the first id is "/org/kivelo/Kivelo/Track/1".
    return QDBusObjectPath(QStringLiteral("/org/kivelo/Kivelo/Track/%1").arg(++counter));
}

} // namespace

// m_trackId is fixed for the object's whole life, so a SetPosition naming the id of an earlier
// instance is refused; the adaptors take this object as parent and are deleted with it.
MprisMediaControls::MprisMediaControls(QDBusConnection bus, QObject *parent)
    : MediaControls(parent), m_bus(std::move(bus)), m_trackId(nextTrackId()),
      m_root(new MprisRootAdaptor(this)), m_player(new MprisPlayerAdaptor(this))
{
}

// withdraw clears its own flags, so after an earlier setActive(false) this call finds nothing left
// to undo.
MprisMediaControls::~MprisMediaControls()
{
    // The base cannot reach this class's withdraw once this part is gone.
    mpris::guarded("withdrawing", [this] { withdraw(); });
}

// The track id and the title are always present, even when the title is empty.
QVariantMap MprisMediaControls::metadataMap() const
{
    const MediaInfo info = metadata();
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(m_trackId)},
        {QStringLiteral("xesam:title"), info.title},
    };
    if (!info.artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), info.artUrl);
    // A length of 0 means unknown and is left out rather than sent; lengthUs 180000000 is sent as
    // the 64-bit integer 180000000.
    if (info.lengthUs > 0)
        map.insert(QStringLiteral("mpris:length"), qlonglong(info.lengthUs));
    return map;
}

// Stopped, and any value not matched above, leaves the switch and reaches the final return.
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
    // Without a connection nothing is registered, and returning false leaves the base inactive.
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
    // Recorded at once, so that both withdraw and the failure path below know to unregister the
    // object.
    m_objectRegistered = true;
    // With process id 4242, the fallback name is "org.mpris.MediaPlayer2.kivelo.instance4242".
    const QString plain = QString::fromLatin1(kServiceName);
    const QString instance =
        plain + QStringLiteral(".instance") + QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first, and the first name the bus grants is the one kept.
    for (const QString &name : {plain, instance}) {
        if (m_bus.registerService(name)) {
            m_serviceName = name;
            qCDebug(lcMediaControls) << "published as" << name;
            return true;
        }
    }
    qCWarning(lcMediaControls) << "cannot take the name" << plain << m_bus.lastError().message();
    // Neither name could be taken, so the object is unregistered again and a failed publish leaves
    // nothing on the bus.
    m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
    m_objectRegistered = false;
    return false;
}

// The name is released before the object, the reverse of publish. Each step is guarded by its own
// flag, so calling this twice, or without a publish, does nothing.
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

// Each change sends only the properties it touches. Identity and DesktopEntry belong to the root
// interface and the rest to the player interface; RateRange sends both bounds in one signal.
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

// Emitted on the player adaptor, so the signal goes out under the Player interface at the exported
// path.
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
    // The arguments are the interface name, the changed values and an empty list of invalidated
    // properties.
    signal << QString::fromLatin1(interface) << changed << QStringList();
    // A failed send is only logged and not retried; clients still read the current value with Get.
    if (!m_bus.send(signal))
        qCDebug(lcMediaControls) << "PropertiesChanged not sent" << m_bus.lastError().message();
}

} // namespace kivelo
