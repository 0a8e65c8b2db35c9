#pragma once

// A notification facility that shows nothing and remembers what it was asked,
// and a scope that makes a facility the process-wide one. Header-only and free
// of the test framework, so the benchmarks use the same stand-in.

#include "platform/desktop_notifications.h"

#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <qcoro/qcorotask.h>

namespace kivelo::test {

/// Records notices instead of showing them; can be told to refuse them.
class RecordingNotifications final : public DesktopNotifications
{
public:
    struct Shown
    {
        int id;
        QString title;
        QString body;
    };

    QCoro::Task<> initialize() override
    {
        ++initialized;
        co_return;
    }
    QCoro::Task<> show(int id, QString title, QString body) override
    {
        if (failShow)
            throw DesktopNotificationError(QStringLiteral("refused"), QStringLiteral("test"));
        shown.append({id, title, body});
        visible.insert(id);
        co_return;
    }
    QCoro::Task<> remove(int id) override
    {
        removed.append(id);
        visible.remove(id);
        co_return;
    }

    int initialized = 0;
    /// When set, `show` throws as a desktop that rejects the notice does.
    bool failShow = false;
    /// Every notice shown, in order, replacements included.
    QList<Shown> shown;
    /// Every id removed, in order.
    QList<int> removed;
    /// The ids shown and not removed since.
    QSet<int> visible;
};

/// Makes `facility` the process-wide notification facility while it lives,
/// then hands back the one that was there before (null brings back the
/// default on next use).
class NotificationsOverride
{
public:
    explicit NotificationsOverride(std::shared_ptr<DesktopNotifications> facility)
        : m_previous(DesktopNotifications::setShared(std::move(facility)))
    {
    }
    ~NotificationsOverride() { DesktopNotifications::setShared(std::move(m_previous)); }
    NotificationsOverride(const NotificationsOverride &) = delete;
    NotificationsOverride &operator=(const NotificationsOverride &) = delete;

private:
    std::shared_ptr<DesktopNotifications> m_previous;
};

/// A fresh `RecordingNotifications`, the process-wide facility for as long as
/// this lives; `->` reaches the recording.
class ScopedRecordingNotifications
{
public:
    RecordingNotifications *operator->() const { return m_recording.get(); }
    RecordingNotifications &operator*() const { return *m_recording; }
    std::shared_ptr<RecordingNotifications> get() const { return m_recording; }

private:
    std::shared_ptr<RecordingNotifications> m_recording =
        std::make_shared<RecordingNotifications>();
    NotificationsOverride m_installed{m_recording};
};

} // namespace kivelo::test
