/*
 * Keeps the download task list in memory and in a JSON file, doing every file read and write on a
 * single-thread pool so they run in the order they were called. init makes the folder, writes "[]"
 * when no file exists, records the path and then calls _load. save turns the list into bytes on
 * the calling thread and writes them whole on the pool, first moving an unreadable file aside when
 * _load flagged one. A shared alive flag, cleared by the destructor after the pool drains, keeps a
 * resuming coroutine from touching a destroyed store. upsert, remove and find change only the
 * in-memory list until save is called.
 */
#include "services/download_store.h"

#include "common/errors.h"
#include "platform/platform.h"
#include "services/body_decoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QLoggingCategory>
#include <QPromise>
#include <QSaveFile>
#include <QThreadPool>
#include <nlohmann/json.hpp>
#include <qcoro/qcorofuture.h>

namespace kivelo {

Q_LOGGING_CATEGORY(lcDownloadStore, "kivelo.downloads.store", QtWarningMsg)

namespace {

/// Runs `work` on `pool` and hands its result, or what it threw, back through
/// a future a coroutine can await.
template <typename F> auto runOn(QThreadPool &pool, F work) -> QFuture<std::invoke_result_t<F &>>
{
    using R = std::invoke_result_t<F &>;
    // The promise is shared so the queued lambda keeps it alive after runOn returns; finish() runs
    // on both paths, so an awaiting coroutine always resumes, and it rethrows the stored exception
    // when one was set.
    auto promise = std::make_shared<QPromise<R>>();
    QFuture<R> future = promise->future();
    promise->start();
    pool.start([promise, work = std::move(work)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                work();
            else
                promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

/// Replaces the file's whole content, or leaves it as it was.
void writeWhole(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // A short write or a failed commit throws; QSaveFile then discards its temporary file, so the
    // old file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw Error(
            QStringLiteral("Cannot write the download list %1: %2").arg(path, file.errorString()));
    }
}

// NotAList is valid JSON of another type and keeps the current list; Unreadable empties it.
enum class LoadOutcome { List, NotAList, Unreadable };

struct Loaded
{
    LoadOutcome outcome = LoadOutcome::Unreadable;
    DownloadTaskList tasks;
};

Loaded readList(const QString &path)
{
    Loaded loaded;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDownloadStore) << "cannot read" << path << file.errorString();
        return loaded;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        qCWarning(lcDownloadStore) << "cannot read" << path << file.errorString();
        return loaded;
    }
    try {
        // Nesting bounded as in the servers' answers: a text key holding a
        // deeply nested value would otherwise exhaust the stack when it is
        // written out as the task's text.
        const nlohmann::json document =
            parseJsonUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())));
        if (!document.is_array()) {
            loaded.outcome = LoadOutcome::NotAList;
            return loaded;
        }
        // Elements that are not objects are skipped, so [1, {...}] yields one task.
        for (const nlohmann::json &element : document) {
            if (element.is_object())
                loaded.tasks.append(DownloadTaskInfo::fromJson(element));
        }
        loaded.outcome = LoadOutcome::List;
    } catch (const std::exception &error) {
        qCWarning(lcDownloadStore) << "unreadable download list" << path << error.what();
        // An exception from parsing or from any element's conversion drops the tasks already
        // appended, leaving the outcome Unreadable with an empty list.
        loaded.tasks.clear();
    }
    return loaded;
}

} // namespace

DownloadStore::DownloadStore() : m_writer(std::make_unique<QThreadPool>())
{
    // With one thread the pool acts as a queue, so saves reach the disk in call order.
    m_writer->setMaxThreadCount(1);
    // The thread stays for the next save instead of being made again each time.
    m_writer->setExpiryTimeout(-1);
}

DownloadStore::~DownloadStore()
{
    // Saves already called still reach the disk.
    m_writer->waitForDone();
    *m_alive = false;
}

QCoro::Task<> DownloadStore::init(QString folder)
{
    if (folder.isEmpty())
        folder = KnownFolders::current().applicationSupport();
    if (folder.isEmpty())
        throw Error(QStringLiteral("This system has no folder for application data"));
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("Cannot make the folder %1").arg(folder));
    const QString path = folder + QLatin1Char('/') + QLatin1String(kFileName);
    // Copied locally because `this` may be gone after the await; the shared pointer keeps the flag
    // itself readable.
    const std::shared_ptr<bool> alive = m_alive;
    // (Built outside the co_await: GCC 12 mishandles a capturing lambda
    // made inside one.)
    const QFuture<void> creating = runOn(*m_writer, [path] {
        if (!QFileInfo::exists(path))
            writeWhole(path, QByteArrayLiteral("[]"));
    });
    co_await creating;
    if (!*alive)
        co_return;
    // Set only once the file exists, so save and _load stay no-ops until then; if creating the
    // file throws, the path stays empty.
    m_path = path;
    co_await _load();
}

QCoro::Task<> DownloadStore::_load()
{
    if (m_path.isEmpty())
        co_return;
    const std::shared_ptr<bool> alive = m_alive;
    const QString path = m_path;
    // On the writer's thread: a read never sees a save half-way.
    const QFuture<Loaded> reading = runOn(*m_writer, [path] { return readList(path); });
    Loaded loaded = co_await reading;
    if (!*alive)
        co_return;
    switch (loaded.outcome) {
    case LoadOutcome::List:
        m_tasks = std::move(loaded.tasks);
        break;
    case LoadOutcome::NotAList:
        m_moveAside = true;
        break;
    case LoadOutcome::Unreadable:
        m_tasks.clear();
        m_moveAside = true;
        break;
    }
}

QCoro::Task<> DownloadStore::save()
{
    if (m_path.isEmpty())
        co_return;
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const DownloadTaskInfo &task : std::as_const(m_tasks))
        array.push_back(task.toJson());
    const std::string text = array.dump();
    QByteArray bytes(text.data(), qsizetype(text.size()));
    // Cleared as soon as a save starts, so only the first save after a bad load moves the file
    // aside.
    const bool moveAside = std::exchange(m_moveAside, false);
    const QString path = m_path;
    const QFuture<void> writing = runOn(*m_writer, [path, bytes = std::move(bytes), moveAside] {
        if (moveAside && QFileInfo::exists(path)) {
            const QString aside = path + QLatin1String(kDamagedSuffix);
            // An older ".bad" file is removed because QFile::rename does not overwrite; if the
            // rename still fails, the write below replaces the damaged file anyway.
            QFile::remove(aside);
            if (!QFile::rename(path, aside))
                qCWarning(lcDownloadStore) << "cannot move the unreadable list aside to" << aside;
        }
        writeWhole(path, bytes);
    });
    co_await writing;
}

void DownloadStore::upsert(const DownloadTaskInfo &task)
{
    if (DownloadTaskInfo *existing = find(task.id))
        *existing = task;
    else
        m_tasks.append(task);
}

void DownloadStore::remove(const QString &id)
{
    // Drops every task with this id, whereas find and upsert reach only the first.
    m_tasks.removeIf([&id](const DownloadTaskInfo &task) { return task.id == id; });
}

DownloadTaskInfo *DownloadStore::find(const QString &id)
{
    for (DownloadTaskInfo &task : m_tasks) {
        if (task.id == id)
            return &task;
    }
    return nullptr;
}

} // namespace kivelo
