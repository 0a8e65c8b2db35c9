#include "services/download_service.h"

#include "common/delete_later.h"
#include "common/errors.h"
#include "platform/platform.h"
#include "platform/volume_case.h"
#include "services/download_file_name.h"
#include "services/download_meta_store.h"
#include "services/download_notifier.h"
#include "services/download_transfer.h"
#include "services/http_client.h"
#include "services/request_url.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <qcoro/qcorofuture.h>

namespace kivelo {

Q_LOGGING_CATEGORY(lcDownloads, "kivelo.downloads", QtWarningMsg)

namespace {

/// The most redirects followed before a request fails.
constexpr int kMaxRedirects = 5;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

/// A whole percentage of `received` out of `size`, halves rounded up; 0 while
/// the size is unknown, never above 100. The size is whatever the server
/// announced, up to the largest 64-bit number, so nothing here may overflow.
int percentage(qint64 received, qint64 size)
{
    if (size < 1 || received < 1)
        return 0;
    if (received >= size)
        return 100;
    // Exact in integers while 201 times the size fits in 64 bits (files up
    // to 45 PB); beyond that a double is as good as any answer.
    constexpr qint64 kExactUpTo = std::numeric_limits<qint64>::max() / 201;
    if (size <= kExactUpTo)
        return int((received * 200 + size) / (2 * size));
    return int(std::lround(double(received) / double(size) * 100.0));
}

// Notices go out on their own: the facility's failures never stop a download.
QCoro::Task<> showNoticeQuietly(qint64 downloaded, QString id, QString title, qint64 total,
                                double speed)
{
    try {
        co_await DownloadNotifier::instance().showProgress(downloaded, id, title, total, speed);
    } catch (const std::exception &error) {
        qCDebug(lcDownloads) << "progress notice failed:" << error.what();
    }
}

QCoro::Task<> removeNoticeQuietly(QString id)
{
    try {
        co_await DownloadNotifier::instance().cancel(id);
    } catch (const std::exception &error) {
        qCDebug(lcDownloads) << "removing a notice failed:" << error.what();
    }
}

} // namespace

/// One transfer, from the moment its task id is taken until it ends.
struct DownloadService::Job
{
    QString id;
    /// Receiver of every handler of this transfer: dropping it silences them.
    std::unique_ptr<QObject, DeleteLater> context;
    /// The request and the file, on a thread of their own.
    DownloadTransfer *transfer = nullptr;
    qint64 received = 0;
    qint64 size = 0;
    int lastPublished = 0;
    QElapsedTimer sincePublished;
};

DownloadService &DownloadService::instance()
{
    static auto *service = new DownloadService();
    return *service;
}

DownloadService::DownloadService(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
}

DownloadService::~DownloadService()
{
    for (const std::shared_ptr<Job> &job : std::as_const(m_jobs))
        closeJob(*job);
    m_jobs.clear();
    // No transfer outlives the service: each thread ends once its network
    // objects are gone.
    for (const QPointer<QThread> &thread : std::as_const(m_ending)) {
        if (thread) {
            thread->wait();
            delete thread.data();
        }
    }
}

// --- loading ----------------------------------------------------------------

QCoro::Task<> DownloadService::init()
{
    if (m_initialized)
        co_return;
    if (m_loading) {
        // Someone else is loading: wait for that load, not a second one.
        const QFuture<void> loading = *m_loading;
        co_await loading;
        co_return;
    }
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    m_loading = promise->future();
    const QPointer<DownloadService> self(this);
    std::exception_ptr error;
    try {
        co_await _loadOnce();
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        m_loading.reset();
        m_initialized = !error;
    }
    if (error)
        promise->setException(error);
    promise->finish();
    if (error)
        std::rethrow_exception(error);
}

QCoro::Task<> DownloadService::_loadOnce()
{
    const QPointer<DownloadService> self(this);
    co_await m_store.init(m_options.supportFolder);
    if (!self)
        co_return;
    // Nothing transfers for a task left running by an earlier run; as paused
    // it shows what it is and can be resumed.
    bool changed = false;
    m_store.updateEach([&changed](DownloadTaskInfo &task) {
        if (task.status == DownloadStatus::downloading || task.status == DownloadStatus::queued) {
            task.status = DownloadStatus::paused;
            changed = true;
        }
    });
    if (changed) {
        co_await saveQuietly();
        if (!self)
            co_return;
    }
    _emit();
}

// --- queueing ---------------------------------------------------------------

QCoro::Task<std::optional<QString>> DownloadService::enqueueMovieUrl(QString title, QString url,
                                                                     QString thumbnailUrl)
{
    std::optional<QString> id = co_await enqueue(title, url, thumbnailUrl);
    co_return id;
}

QCoro::Task<std::optional<QString>> DownloadService::enqueueEpisode(QString title, QString url,
                                                                    QString thumbnailUrl)
{
    std::optional<QString> id = co_await enqueue(title, url, thumbnailUrl);
    co_return id;
}

QCoro::Task<std::optional<QString>> DownloadService::enqueue(QString title, QString url,
                                                             QString thumbnailUrl)
{
    const QPointer<DownloadService> self(this);
    co_await init();
    if (!self)
        co_return std::nullopt;
    // A title without a link could only fail.
    if (url.trimmed().isEmpty())
        co_return std::nullopt;

    // A duplicate is a title that already has a task, whatever its state and
    // whatever file it took: the file's name alone cannot tell, as a task may
    // have taken "Title (2).mp4" and the file that made it do so be gone.
    for (const DownloadTaskInfo &task : m_store.tasks()) {
        if (task.title == title)
            co_return std::nullopt;
    }

    const QString folder = _downloadDirectory();
    const QString name = _sanitize(title + _extFromUrl(url));
    // Names are told apart as the folder's volume tells them: "It" and "IT"
    // are one file where case does not count, and must not share it.
    const bool caseSensitive = m_options.caseSensitiveNames ? *m_options.caseSensitiveNames
                                                            : folderIsCaseSensitive(folder);
    QSet<QString> owned;
    for (const DownloadTaskInfo &task : m_store.tasks())
        owned.insert(_pathKey(task.filePath, caseSensitive));
    // Another title's file (one whose name reads the same once cleaned), or a
    // file no task owns (kept when the list was cleared, or the user's own),
    // is never touched: the new file takes the next free name.
    const auto [stem, extension] = _splitExtension(name);
    QString path = folder + QLatin1Char('/') + name;
    for (int n = 2;
         owned.contains(_pathKey(path, caseSensitive)) || download_names::existsOnDisk(path); ++n)
        path = folder + QLatin1Char('/') + stem + QStringLiteral(" (%1)").arg(n) + extension;

    DownloadTaskInfo task;
    do {
        task.id = _randomId();
    } while (m_store.find(task.id));
    task.title = title;
    task.url = url;
    task.filePath = path;
    task.thumbnailUrl = thumbnailUrl;
    task.createdAt = nowMs();
    task.status = DownloadStatus::queued;
    m_store.upsert(task);
    co_await saveQuietly();
    if (!self)
        co_return std::nullopt;
    _emit();
    _start(task);
    co_return task.id;
}

// --- transfers --------------------------------------------------------------

std::shared_ptr<DownloadService::Job> DownloadService::reserve(const QString &id)
{
    auto job = std::make_shared<Job>();
    job->id = id;
    m_jobs.insert(id, job);
    return job;
}

bool DownloadService::isCurrent(const std::shared_ptr<Job> &job) const
{
    const auto it = m_jobs.constFind(job->id);
    return it != m_jobs.cend() && *it == job;
}

QCoro::Task<> DownloadService::_start(DownloadTaskInfo task, bool overwrite)
{
    // One transfer per task: the id is taken before anything is awaited.
    if (m_jobs.contains(task.id))
        co_return;
    const std::shared_ptr<Job> job = reserve(task.id);
    co_await run(job, overwrite);
}

QCoro::Task<> DownloadService::run(std::shared_ptr<Job> job, bool overwrite)
{
    const QPointer<DownloadService> self(this);
    const QString id = job->id;
    DownloadTaskInfo *task = m_store.find(id);
    if (!task) {
        m_jobs.remove(id);
        co_return;
    }
    if (overwrite && !task->filePath.isEmpty() && download_names::existsOnDisk(task->filePath))
        QFile::remove(task->filePath);
    task->status = DownloadStatus::downloading;
    task->failure = {};
    co_await saveQuietly();
    // Paused or deleted while the list was being saved: that has the last word.
    if (!self || !isCurrent(job))
        co_return;
    _emit();
    task = m_store.find(id);
    if (!task) {
        m_jobs.remove(id);
        co_return;
    }

    // Sent as a browser sends the link it is given, whatever the link holds.
    const QUrl url(browserRequestUrl(task->url), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty()) {
        fail(job, QStringLiteral("not an http address"), {DownloadFailureKind::badAddress, 0});
        co_return;
    }

    DownloadTransfer::Setup setup;
    setup.url = url;
    setup.filePath = task->filePath;
    setup.readBufferBytes = m_options.readBufferBytes;
    setup.stallTimeout = m_options.stallTimeout.value_or(httpStallTimeout());
    setup.maxRedirects = kMaxRedirects;
    setup.nextName = nextNames(*task);
    setup.createFile = m_options.createFile;
    setup.syncFile = m_options.syncFile;
    setup.freeBytes = m_options.freeBytes;
    DownloadTransfer *transfer = DownloadTransfer::create(std::move(setup));
    job->transfer = transfer;
    job->context.reset(new QObject);
    QObject *context = job->context.get();
    const std::weak_ptr<Job> weak = job;
    connect(transfer, &DownloadTransfer::bodyBegun, context, [this, weak](qint64 size) {
        if (const auto job = weak.lock())
            onBodyBegun(job, size);
    });
    connect(transfer, &DownloadTransfer::fileMade, context, [this, weak](const QString &path) {
        if (const auto job = weak.lock())
            onFileMade(job, path);
    });
    connect(transfer, &DownloadTransfer::progressed, context, [this, weak] {
        if (const auto job = weak.lock())
            onProgressed(job);
    });
    connect(transfer, &DownloadTransfer::ended, context,
            [this, weak](bool completed, const DownloadFailure &failure, const QString &why,
                         qint64 received) {
                if (const auto job = weak.lock())
                    onEnded(job, completed, failure, why, received);
            });
    // Started once every signal has its receiver.
    transfer->start();
}

std::function<QString()> DownloadService::nextNames(const DownloadTaskInfo &task) const
{
    // The names the naming rule gives the title, in the task's folder, past
    // the names other tasks hold and the one already tried; whether a name
    // is free on disk is the transfer's to find out, as it makes the file.
    const QString folder = QFileInfo(task.filePath).absolutePath();
    const std::pair<QString, QString> name =
        _splitExtension(_sanitize(task.title + _extFromUrl(task.url)));
    QStringList others;
    for (const DownloadTaskInfo &other : m_store.tasks()) {
        if (other.id != task.id && !other.filePath.isEmpty())
            others.append(other.filePath);
    }
    others.append(task.filePath);
    return [folder, stem = name.first, extension = name.second, others,
            caseSensitive = m_options.caseSensitiveNames, n = 0,
            skipped = std::optional<QSet<QString>>()]() mutable -> QString {
        if (!skipped) {
            // Asked of the volume here, on the transfer's thread, and only
            // once a name turned out to be taken.
            const bool sensitive = caseSensitive ? *caseSensitive : folderIsCaseSensitive(folder);
            skipped.emplace();
            for (const QString &path : std::as_const(others))
                skipped->insert(_pathKey(path, sensitive));
            caseSensitive = sensitive;
        }
        for (;;) {
            ++n;
            const QString path = folder + QLatin1Char('/') + stem +
                                 (n == 1 ? QString() : QStringLiteral(" (%1)").arg(n)) + extension;
            if (!skipped->contains(_pathKey(path, *caseSensitive)))
                return path;
        }
    };
}

void DownloadService::onBodyBegun(const std::shared_ptr<Job> &job, qint64 size)
{
    if (!isCurrent(job))
        return;
    DownloadTaskInfo *task = m_store.find(job->id);
    if (!task) {
        fail(job, QStringLiteral("task gone"));
        return;
    }
    job->size = size;
    task->totalBytes = size;
    DownloadMetaStore::instance().registerTask(job->id, task->thumbnailUrl, task->title, size);
    job->received = 0;
    job->lastPublished = task->progress;
    job->sincePublished.start();
}

void DownloadService::onFileMade(const std::shared_ptr<Job> &job, const QString &path)
{
    if (!isCurrent(job))
        return;
    DownloadTaskInfo *task = m_store.find(job->id);
    if (!task)
        return;
    // Saved at once: the name the task held is someone else's file now, and
    // deleting the task must never delete that.
    task->filePath = path;
    saveInBackground();
    _emit();
}

void DownloadService::onProgressed(const std::shared_ptr<Job> &job)
{
    if (!isCurrent(job) || !job->transfer)
        return;
    job->received = job->transfer->takeProgress();
    DownloadTaskInfo *task = m_store.find(job->id);
    if (!task)
        return;
    task->downloadedBytes = job->received;
    task->progress = percentage(job->received, job->size);
    const bool timeUp = job->sincePublished.elapsed() >= m_options.publishInterval.count();
    const bool moved = std::abs(task->progress - job->lastPublished) >= m_options.publishStep;
    if (timeUp || moved)
        publish(*job, *task);
}

void DownloadService::publish(Job &job, DownloadTaskInfo &task)
{
    job.sincePublished.restart();
    job.lastPublished = task.progress;
    saveInBackground();
    _emit();
    const DownloadMetaUpdate meta = DownloadMetaStore::instance().update(task.id, task.progress);
    showNoticeQuietly(meta.downloaded, task.id, meta.title, meta.total, meta.speed);
}

void DownloadService::onEnded(const std::shared_ptr<Job> &job, bool completed,
                              const DownloadFailure &failure, const QString &why, qint64 received)
{
    if (!isCurrent(job))
        return;
    job->received = received;
    if (completed)
        complete(job);
    else
        fail(job, why, failure);
}

void DownloadService::complete(const std::shared_ptr<Job> &job)
{
    m_jobs.remove(job->id);
    const QString made = closeJob(*job);
    DownloadTaskInfo *task = m_store.find(job->id);
    if (!task)
        return;
    if (!made.isEmpty())
        task->filePath = made;
    task->status = DownloadStatus::completed;
    task->progress = 100;
    task->downloadedBytes = job->size >= 1 ? job->size : job->received;
    saveInBackground();
    removeNoticeQuietly(job->id);
    _emit();
}

void DownloadService::fail(const std::shared_ptr<Job> &job, const QString &why,
                           DownloadFailure failure)
{
    qCInfo(lcDownloads) << "download" << job->id << "failed:" << why;
    if (isCurrent(job))
        m_jobs.remove(job->id);
    const QString made = closeJob(*job);
    DownloadTaskInfo *task = m_store.find(job->id);
    if (!task)
        return;
    if (!made.isEmpty())
        task->filePath = made;
    task->status = DownloadStatus::failed;
    task->failure = failure;
    saveInBackground();
    removeNoticeQuietly(job->id);
    _emit();
}

QString DownloadService::closeJob(Job &job)
{
    if (job.transfer && job.context) {
        // No handler of this transfer runs again, whatever it still says.
        QObject::disconnect(job.transfer, nullptr, job.context.get(), nullptr);
    }
    job.context.reset();
    if (!job.transfer)
        return {};
    // Once halted, no byte reaches the file and the file is closed: it can
    // be read or deleted at once. The request and the thread go in their
    // own time.
    const QString made = job.transfer->halt();
    m_ending.removeIf([](const QPointer<QThread> &thread) { return thread.isNull(); });
    m_ending.append(job.transfer->thread());
    job.transfer->deleteLater();
    job.transfer = nullptr;
    return made;
}

// --- the user's operations --------------------------------------------------

QCoro::Task<> DownloadService::pause(QString id)
{
    const std::shared_ptr<Job> job = m_jobs.take(id);
    if (!job)
        co_return;
    const QString made = closeJob(*job);
    DownloadTaskInfo *task = m_store.find(id);
    if (!task)
        co_return;
    if (!made.isEmpty())
        task->filePath = made;
    task->status = DownloadStatus::paused;
    removeNoticeQuietly(id);
    const QPointer<DownloadService> self(this);
    co_await saveQuietly();
    if (!self)
        co_return;
    _emit();
}

QCoro::Task<> DownloadService::resume(QString id)
{
    DownloadTaskInfo *task = m_store.find(id);
    if (!task || task->url.isEmpty() || m_jobs.contains(id))
        co_return;
    // Taken now, so a pause or a delete made while the list is saved finds it.
    const std::shared_ptr<Job> job = reserve(id);
    task->status = DownloadStatus::queued;
    task->failure = {};
    task->progress = 0;
    task->downloadedBytes = 0;
    const QPointer<DownloadService> self(this);
    co_await saveQuietly();
    if (!self || !isCurrent(job))
        co_return;
    _emit();
    // The transfer runs on; resume does not wait for it.
    run(job, true);
}

QCoro::Task<> DownloadService::cancel(QString id, bool deleteFile)
{
    const DownloadTaskInfo *task = m_store.find(id);
    QString path = task ? task->filePath : QString();
    if (const std::shared_ptr<Job> job = m_jobs.take(id)) {
        // A transfer's own file is the one it made; until then anything at
        // the task's name is someone else's.
        const bool hadTransfer = job->transfer != nullptr;
        const QString made = closeJob(*job);
        if (hadTransfer)
            path = made;
    }
    if (deleteFile && !path.isEmpty() && download_names::existsOnDisk(path) && !QFile::remove(path))
        qCWarning(lcDownloads) << "cannot delete" << path;
    m_store.remove(id);
    removeNoticeQuietly(id);
    const QPointer<DownloadService> self(this);
    co_await saveQuietly();
    if (!self)
        co_return;
    _emit();
}

QCoro::Task<> DownloadService::clearAll()
{
    const QPointer<DownloadService> self(this);
    const DownloadTaskList all = m_store.tasks();
    for (const DownloadTaskInfo &task : all) {
        co_await cancel(task.id, false);
        if (!self)
            co_return;
    }
}

// --- helpers ----------------------------------------------------------------

void DownloadService::_emit()
{
    // Listeners hear of it after the step that changed the list has finished.
    QMetaObject::invokeMethod(
        this, [this, tasks = m_store.tasks()] { Q_EMIT stream(tasks); }, Qt::QueuedConnection);
}

QCoro::Task<> DownloadService::saveQuietly()
{
    // A list that cannot be saved does not stop the downloads; the next save
    // tries again with the whole list.
    try {
        co_await m_store.save();
    } catch (const std::exception &error) {
        qCWarning(lcDownloads) << error.what();
    }
}

void DownloadService::saveInBackground()
{
    saveQuietly();
}

QString DownloadService::_randomId()
{
    const int random = int(QRandomGenerator::global()->bounded(99999));
    return QString::number(nowMs()) + QStringLiteral("%1").arg(random, 5, 10, QLatin1Char('0'));
}

QString DownloadService::_downloadDirectory() const
{
    QString base = m_options.downloadsFolder;
    if (base.isEmpty())
        base = KnownFolders::current().downloads();
    if (base.isEmpty())
        base = KnownFolders::current().documents();
    if (base.isEmpty())
        throw Error(QStringLiteral("This system has no folder for downloads"));
    const QString folder = QDir::cleanPath(base) + QStringLiteral("/Kivelo");
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot make the folder %1").arg(folder));
    return folder;
}

} // namespace kivelo
