// Notifications and media controls on Windows, until they are built. Both go
// through WinRT, whose headers come with the Windows SDK (C++/WinRT, the
// winrt/ folder) and are not in the tool chain this code is checked with:
//
// - Toasts (Windows.UI.Notifications): ToastNotificationManager's
//   CreateToastNotifier under the app user-model ID (setAppUserModelId); a
//   ToastNotification from the ToastText02 template, with our integer id as
//   its Tag, so showing under the same Tag replaces it and
//   History().Remove(tag) removes it. An unpackaged program is only allowed
//   to toast when a Start menu shortcut carries the same ID
//   (System.AppUserModel.ID), which the installer has to make; clicking a
//   toast to open the app also needs a COM activator registered.
// - Media controls (Windows.Media.SystemMediaTransportControls): the
//   window's controls from ISystemMediaTransportControlsInterop::GetForWindow
//   (systemmediatransportcontrolsinterop.h) with the player window's HWND; the
//   DisplayUpdater for title and picture, PlaybackStatus, UpdateTimelineProperties
//   for position and length, and ButtonPressed, PlaybackPositionChangeRequested
//   and PlaybackRateChangeRequested mapped to MediaControls' request signals.
//   The factory then needs the player's window, not only a parent.

#include "platform/desktop_notifications.h"
#include "platform/media_controls.h"
#include "platform/windows/windows_facilities.h"

#include <atomic>

namespace kivelo::windows {

namespace {

class PendingToastNotifications final : public DesktopNotifications
{
public:
    QCoro::Task<> initialize() override
    {
        sayOnce();
        co_return;
    }
    QCoro::Task<> show(int id, QString title, QString body) override
    {
        Q_UNUSED(id);
        Q_UNUSED(title);
        Q_UNUSED(body);
        sayOnce();
        co_return;
    }
    QCoro::Task<> remove(int id) override
    {
        Q_UNUSED(id);
        co_return;
    }

private:
    static void sayOnce()
    {
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
            qCInfo(lcNotify) << "notifications are not built for Windows yet: notices are dropped";
    }
};

class PendingSmtcMediaControls final : public MediaControls
{
public:
    using MediaControls::MediaControls;

protected:
    bool publish() override
    {
        static std::atomic<bool> said{false};
        if (!said.exchange(true))
            qCInfo(lcMediaControls) << "media controls are not built for Windows yet";
        return false;
    }
};

} // namespace

std::unique_ptr<DesktopNotifications> makeNotifications()
{
    return std::make_unique<PendingToastNotifications>();
}

MediaControls *makeMediaControls(QObject *parent)
{
    return new PendingSmtcMediaControls(parent);
}

} // namespace kivelo::windows
