#pragma once

#include "platform/media_controls.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QString>
#include <QVariantMap>

namespace kivelo {

class MprisRootAdaptor;
class MprisPlayerAdaptor;

/// The media controls of freedesktop.org desktops: the player published over D-Bus as a
/// media player (the MPRIS interfaces "org.mpris.MediaPlayer2" and
/// "org.mpris.MediaPlayer2.Player" at `kObjectPath`), under the name `kServiceName`, or
/// that name followed by ".instance<process id>" when another program already has it.
///
/// Changes to the published values are announced with the standard PropertiesChanged
/// signal; the position is not (clients ask for it), but a jump is announced with
/// "Seeked". Requests that cannot be carried out are ignored, as the protocol wants:
/// a SetPosition for another item or beyond the length, a rate outside the range.
/// The player is withdrawn (object and name) when deactivated or destroyed.
class MprisMediaControls : public MediaControls
{
    Q_OBJECT

public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.kivelo";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kRootInterface = "org.mpris.MediaPlayer2";
    static constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    explicit MprisMediaControls(QDBusConnection bus = QDBusConnection::sessionBus(),
                                QObject *parent = nullptr);
    ~MprisMediaControls() override;

    /// The name taken on the bus while published; empty otherwise.
    QString serviceName() const { return m_serviceName; }
    /// The id of the item played, as the Metadata gives it to clients.
    QDBusObjectPath trackId() const { return m_trackId; }
    /// The Metadata property: the item's id, title, picture address and length.
    QVariantMap metadataMap() const;
    /// "Playing", "Paused" or "Stopped".
    QString playbackStatusText() const;

protected:
    bool publish() override;
    void withdraw() override;
    void announce(Change change) override;
    void announceJump(qint64 positionUs) override;

private:
    void propertiesChanged(const char *interface, const QVariantMap &changed);

    QDBusConnection m_bus;
    QString m_serviceName;
    bool m_objectRegistered = false;
    QDBusObjectPath m_trackId;
    MprisRootAdaptor *m_root = nullptr;
    MprisPlayerAdaptor *m_player = nullptr;
};

} // namespace kivelo
