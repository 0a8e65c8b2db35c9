/*
 * Backs the downloads screen: it listens to a download service's task broadcasts, keeps the full
 * task list, filters it by the search text into a DownloadRowsModel, and turns row buttons into
 * pause, resume, cancel or play calls on the service. The service is the one set on the screen,
 * else the default set through setDefaultService when the screen was made, else the
 * DownloadService singleton. start connects to the service once and shows its current tasks before
 * asking it to load; a later service change moves the connection only on a started screen.
 * Exceptions from service calls are caught and dropped.
 */
#include "screens/downloads/download_screen.h"

#include "app/navigator.h"
#include "app/notices.h"
#include "services/download_service.h"

#include <QFileInfo>
#include <QSet>
#include <QUrl>
#include <algorithm>
#include <exception>

namespace kivelo {

namespace {

// A function-local static, read by each screen at construction; being a QPointer, it clears itself
// if that service is destroyed.
QPointer<DownloadService> &defaultService()
{
    static QPointer<DownloadService> service;
    return service;
}

} // namespace

// --- the screen ---------------------------------------------------------------

DownloadScreen::DownloadScreen(QObject *parent)
    : QObject(parent), m_rows(new DownloadRowsModel(this)), m_service(defaultService())
{
}

void DownloadScreen::setService(DownloadService *service)
{
    // Only a started screen is connected; the old service's signals to this screen are cut before
    // the pointer moves.
    if (m_started && m_service != service)
        disconnect(&this->service(), nullptr, this, nullptr);
    m_service = service;
    if (m_started) {
        connect(&this->service(), &DownloadService::stream, this, &DownloadScreen::show);
        // The new service's current tasks replace what was shown at once.
        show(this->service().tasks());
    }
}

void DownloadScreen::setDefaultService(DownloadService *service)
{
    defaultService() = service;
}

DownloadService &DownloadScreen::service() const
{
    // A null m_service, never set or its service destroyed, falls back to the singleton.
    return m_service ? *m_service : DownloadService::instance();
}

void DownloadScreen::start()
{
    // A second start does nothing, so the stream is connected once.
    if (m_started)
        return;
    m_started = true;
    connect(&service(), &DownloadService::stream, this, &DownloadScreen::show);
    show(service().tasks());
    // The list fills in with the broadcast that ends the load.
    initQuietly();
}

QCoro::Task<> DownloadScreen::initQuietly()
{
    // Taken before the await, so a later service change does not redirect this init.
    DownloadService *target = &service();
    try {
        co_await target->init();
    } catch (const std::exception &) {
        // No folder for the list: the screen stays empty, and the next
        // visit tries again.
    }
}

void DownloadScreen::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    emit queryChanged();
    refilter();
}

bool DownloadScreen::passes(const QString &title, const QString &query)
{
    // A blank or all-space query shows every task; otherwise the query as typed must be a
    // case-insensitive substring of the title, so "dune" matches "Dune: Part Two".
    if (query.trimmed().isEmpty())
        return true;
    return title.toLower().contains(query.toLower());
}

void DownloadScreen::show(const DownloadTaskList &tasks)
{
    // The full list is kept so a new query can refilter without asking the service.
    m_all = tasks;
    refilter();
}

void DownloadScreen::refilter()
{
    DownloadTaskList shown;
    for (const DownloadTaskInfo &task : std::as_const(m_all)) {
        if (passes(task.title, m_query))
            shown.append(task);
    }
    const bool wasEmpty = empty();
    m_rows->setTasks(std::move(shown));
    // emptyChanged fires only when emptiness flips across the update.
    if (empty() != wasEmpty)
        emit emptyChanged();
}

std::optional<DownloadTaskInfo> DownloadScreen::find(const QString &id) const
{
    // Searches the full list, so a task hidden by the search text is still found.
    for (const DownloadTaskInfo &task : m_all) {
        if (task.id == id)
            return task;
    }
    return std::nullopt;
}

// --- operations ---------------------------------------------------------------

void DownloadScreen::pauseAll()
{
    // A copy of the current list is passed, so later broadcasts do not change which tasks the loop
    // visits.
    _pauseAll(m_all);
}

void DownloadScreen::resumeAll()
{
    _resumeAll(m_all);
}

void DownloadScreen::clearHistory()
{
    _clearHistory();
}

// The list-wide operations belong to the downloads, not to the screen: once
// started they go on with the service even when the screen closes midway.
QCoro::Task<> DownloadScreen::_pauseAll(DownloadTaskList tasks)
{
    const QPointer<DownloadScreen> self(this);
    const QPointer<DownloadService> target(&service());
    for (const DownloadTaskInfo &task : tasks) {
        // Only running or queued tasks are paused; one task's failure does not stop the rest.
        if (task.status != DownloadStatus::downloading && task.status != DownloadStatus::queued)
            continue;
        // If the service was destroyed, the remaining tasks are skipped.
        if (!target)
            break;
        try {
            co_await target->pause(task.id);
        } catch (const std::exception &) {
        }
    }
    if (self)
        emit bulkOperationDone();
}

QCoro::Task<> DownloadScreen::_resumeAll(DownloadTaskList tasks)
{
    const QPointer<DownloadScreen> self(this);
    const QPointer<DownloadService> target(&service());
    for (const DownloadTaskInfo &task : tasks) {
        // Paused and canceled tasks are the ones action() offers to resume.
        if (task.status != DownloadStatus::paused && task.status != DownloadStatus::canceled)
            continue;
        if (!target)
            break;
        try {
            co_await target->resume(task.id);
        } catch (const std::exception &) {
        }
    }
    if (self)
        emit bulkOperationDone();
}

QCoro::Task<> DownloadScreen::_clearHistory()
{
    const QPointer<DownloadScreen> self(this);
    const QPointer<DownloadService> target(&service());
    try {
        co_await target->clearAll();
    } catch (const std::exception &) {
    }
    // Emitted after a failure too.
    if (self)
        emit bulkOperationDone();
}

void DownloadScreen::runAction(const QString &id)
{
    const std::optional<DownloadTaskInfo> task = find(id);
    if (!task)
        return;
    // Uses the same rule as the row's button; "retry" and "resume" both go to resumeOne.
    const QString what = DownloadRowsModel::action(*task);
    if (what == QLatin1String("play"))
        play(id);
    else if (what == QLatin1String("pause"))
        pauseOne(id);
    else
        resumeOne(id);
}

void DownloadScreen::remove(const QString &id)
{
    removeOne(id);
}

QCoro::Task<> DownloadScreen::pauseOne(QString id)
{
    try {
        co_await service().pause(id);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> DownloadScreen::resumeOne(QString id)
{
    try {
        co_await service().resume(id);
    } catch (const std::exception &) {
    }
}

QCoro::Task<> DownloadScreen::removeOne(QString id)
{
    try {
        co_await service().cancel(id, true);
    } catch (const std::exception &) {
    }
}

void DownloadScreen::play(const QString &id)
{
    const std::optional<DownloadTaskInfo> task = find(id);
    // Only finished tasks play; the disk is checked again because the file may be gone since the
    // row was built.
    if (!task || task->status != DownloadStatus::completed)
        return;
    const QFileInfo file(task->filePath);
    if (task->filePath.isEmpty() || !file.isFile()) {
        Notices::instance()->show(tr("File not found on disk."));
        return;
    }
    // Fully encoded, so a "#" or "%" in the file's name stays part of it.
    const QVariantMap inputs{
        {QStringLiteral("title"), task->title},
        {QStringLiteral("streamUrl"),
         QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded)},
        {QStringLiteral("historyKey"), task->id},
        {QStringLiteral("artworkUrl"), task->thumbnailUrl},
    };
    // Listeners get the same inputs the player page is pushed with.
    emit playerOpened(inputs);
    Navigator::instance()->push(QStringLiteral("PlayerScreen"), inputs);
}

} // namespace kivelo
