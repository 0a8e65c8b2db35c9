#include "platform/fallback_facilities.h"

#include "platform/desktop_notifications.h"
#include "platform/media_controls.h"
#include "platform/screen_awake.h"

#include <QMutex>
#include <QSet>

namespace kivelo {

// On by default at the info level: the line is the one sign that a desktop
// feature is missing on purpose rather than broken.
Q_LOGGING_CATEGORY(lcPlatformFallback, "kivelo.platform.fallback", QtInfoMsg)

namespace fallback {

namespace {

QMutex notedMutex;

QSet<QByteArray> &noted()
{
    static QSet<QByteArray> facilities;
    return facilities;
}

class InertScreenAwake final : public ScreenAwake
{
public:
    void enable() override { m_enabled = true; }
    void disable() override { m_enabled = false; }
    bool enabled() const override { return m_enabled; }

private:
    bool m_enabled = false;
};

class DroppedNotifications final : public DesktopNotifications
{
public:
    QCoro::Task<> initialize() override { co_return; }
    QCoro::Task<> show(int, QString, QString) override { co_return; }
    QCoro::Task<> remove(int) override { co_return; }
};

} // namespace

void noteUnavailable(const char *facility, const QString &reason)
{
    {
        QMutexLocker lock(&notedMutex);
        const QByteArray name(facility);
        if (noted().contains(name))
            return;
        noted().insert(name);
    }
    qCInfo(lcPlatformFallback).noquote()
        << QStringLiteral("%1: not available (%2); left out").arg(QLatin1String(facility), reason);
}

void forgetNotes()
{
    QMutexLocker lock(&notedMutex);
    noted().clear();
}

std::unique_ptr<ScreenAwake> makeScreenAwake(const QString &reason)
{
    noteUnavailable("keeping the display awake", reason);
    return std::make_unique<InertScreenAwake>();
}

std::unique_ptr<DesktopNotifications> makeNotifications(const QString &reason)
{
    noteUnavailable("desktop notifications", reason);
    return std::make_unique<DroppedNotifications>();
}

MediaControls *makeMediaControls(QObject *parent, const QString &reason)
{
    noteUnavailable("media controls", reason);
    // The base class holds the state and has no place to publish it.
    return new MediaControls(parent);
}

} // namespace fallback

} // namespace kivelo
