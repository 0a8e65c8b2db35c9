#include "app/notices.h"

#include "app/storage_notices.h"

#include <QTimer>

namespace kivelo {

Notices::Notices(QObject *parent) : QObject(parent), m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setInterval(kDurationMs);
    connect(m_timer, &QTimer::timeout, this, &Notices::dismiss);
}

Notices *Notices::instance()
{
    static Notices *notices = new Notices;
    return notices;
}

Notices *Notices::create(QQmlEngine *, QJSEngine *)
{
    Notices *notices = instance();
    QQmlEngine::setObjectOwnership(notices, QQmlEngine::CppOwnership);
    // From here on a window shows notices, so the data file's incidents,
    // also those found before, can be told.
    StorageNotices::listen();
    return notices;
}

void Notices::show(const QString &text)
{
    m_text = text;
    m_shown = true;
    ++m_serial;
    m_timer->start();
    emit changed();
    emit noticeShown(text);
}

void Notices::dismiss()
{
    m_timer->stop();
    if (!m_shown)
        return;
    m_shown = false;
    emit changed();
}

} // namespace kivelo
