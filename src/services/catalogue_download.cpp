#include "services/catalogue_download.h"

#include "common/errors.h"
#include "services/body_decoding.h"
#include "services/http_client.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <atomic>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>
#include <qcoro/qcorofuture.h>
#include <thread>

namespace kivelo {

namespace {

using Clock = std::chrono::steady_clock;

qint64 nanosecondsSince(Clock::time_point since)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - since).count();
}

qint64 steadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

/// The reading side of one transfer. A successful UTF-8 answer is read by a
/// thread of its own as its pieces arrive; any other answer is collected and
/// read by the body text rule once it is whole (it may need converting, and
/// an error status is not read at all). With `batches`, the titles go there as
/// they are read, and the stream is ended by the reading itself.
class CatalogueReading
{
public:
    CatalogueReading(KeepTitle keep, std::shared_ptr<MovieBatches> batches)
        : m_keep(std::move(keep)), m_batches(std::move(batches))
    {
    }
    ~CatalogueReading() { stop(); }
    CatalogueReading(const CatalogueReading &) = delete;
    CatalogueReading &operator=(const CatalogueReading &) = delete;

    void begin(int status, const QByteArray &contentType)
    {
        m_contentType = contentType;
        if (status != 200 || bodyCharset(contentType) != "UTF-8")
            return;
        m_reader = std::thread([this] {
            const Clock::time_point started = Clock::now();
            std::exception_ptr error;
            try {
                m_movies = readCatalogue(m_pieces, m_keep, m_batches.get());
            } catch (...) {
                error = std::current_exception();
            }
            // Recorded before the stream ends: the store may finish right after.
            if (CatalogueFillTimes *times = m_batches ? m_batches->times() : nullptr) {
                times->parseNs = nanosecondsSince(started) - m_pieces.waited().count();
                if (const qint64 lastByte = m_lastByteNs.load(); lastByte > 0)
                    times->parseAfterTransferNs = steadyNanoseconds() - lastByte;
            }
            if (error) {
                m_error = error;
                if (m_batches)
                    m_batches->fail(error);
                // What is still to come is not worth keeping.
                m_pieces.abort();
            } else if (m_batches) {
                m_batches->close();
            }
        });
    }

    void piece(QByteArray piece)
    {
        if (m_reader.joinable())
            m_pieces.push(std::move(piece));
        else
            m_body.append(piece);
    }

    /// The whole answer has arrived: the reading gets to the end of the text.
    void endOfText()
    {
        m_lastByteNs = steadyNanoseconds();
        if (m_reader.joinable())
            m_pieces.close();
    }

    /// The titles of the whole answer, once it has arrived (without batches).
    QList<Movie> finish()
    {
        endOfText();
        if (!m_reader.joinable())
            return readCatalogueBody(std::exchange(m_body, {}), m_contentType, m_keep);
        m_reader.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_movies);
    }

    /// With batches, after endOfText(): waits for the reading to end, which
    /// ends the stream of batches one way or the other.
    void finishBatches()
    {
        if (m_reader.joinable()) {
            m_reader.join();
            return;
        }
        const Clock::time_point started = Clock::now();
        std::exception_ptr error;
        try {
            readCatalogueBody(std::exchange(m_body, {}), m_contentType, m_keep, m_batches.get());
        } catch (...) {
            error = std::current_exception();
        }
        if (CatalogueFillTimes *times = m_batches->times()) {
            times->parseNs = nanosecondsSince(started);
            times->parseAfterTransferNs = times->parseNs.load();
        }
        if (error)
            m_batches->fail(error);
        else
            m_batches->close();
    }

    /// The transfer failed: the reader gives up at once.
    void stop()
    {
        if (m_reader.joinable()) {
            m_pieces.abort();
            m_reader.join();
        }
    }

private:
    KeepTitle m_keep;
    std::shared_ptr<MovieBatches> m_batches;
    QByteArray m_contentType;
    QByteArray m_body;
    CataloguePieces m_pieces;
    std::thread m_reader;
    QList<Movie> m_movies;
    std::exception_ptr m_error;
    /// When the last byte arrived, on the steady clock; 0 before.
    std::atomic<qint64> m_lastByteNs{0};
};

/// Receives the whole answer into `reading` (on the network thread); throws
/// for a transfer that fails and for a status other than 200.
QCoro::Task<> receive(QUrl url, std::shared_ptr<CatalogueReading> reading,
                      std::chrono::milliseconds deadline)
{
    BodyReceiver receiver{
        [reading](int status, const QByteArray &type) { reading->begin(status, type); },
        [reading](QByteArray piece) { reading->piece(std::move(piece)); }};
    const HttpResponse answer = co_await httpGetInto(std::move(url), std::move(receiver),
                                                     kCatalogueMaxAnswerBytes, deadline);
    if (answer.status != 200)
        throw Error(QStringLiteral("Failed to load movies (%1)").arg(answer.status));
}

/// Catalogue transfers under way on the network thread (touched only there).
int transfersUnderWay = 0;

/// A transfer ends. The last one closes the thread's pooled connections, as
/// the next transfer is hours away. Never while another is still running:
/// closing them ends the network manager's own thread, and with it every
/// request still on it, which would then wait out its stall limit.
void transferEnds()
{
    if (--transfersUnderWay == 0)
        closePooledHttpConnections();
}

/// Runs on the network thread.
QCoro::Task<> transfer(QUrl url, KeepTitle keep, std::chrono::milliseconds deadline,
                       std::shared_ptr<QPromise<QList<Movie>>> promise)
{
    auto reading = std::make_shared<CatalogueReading>(std::move(keep), nullptr);
    ++transfersUnderWay;
    try {
        co_await receive(std::move(url), reading, deadline);
        promise->addResult(reading->finish());
    } catch (...) {
        reading->stop();
        promise->setException(std::current_exception());
    }
    transferEnds();
    promise->finish();
}

/// Runs on the network thread. `transferred` is settled as soon as the whole
/// answer has arrived (or the transfer failed); the reading goes on after it.
QCoro::Task<> transferInBatches(QUrl url, std::chrono::milliseconds deadline,
                                std::shared_ptr<MovieBatches> batches,
                                std::shared_ptr<QPromise<void>> transferred)
{
    auto reading = std::make_shared<CatalogueReading>(KeepTitle(), batches);
    const Clock::time_point started = Clock::now();
    ++transfersUnderWay;
    try {
        co_await receive(std::move(url), reading, deadline);
        reading->endOfText();
        if (CatalogueFillTimes *times = batches->times())
            times->transferNs = nanosecondsSince(started);
        // A document already found broken is not worth starting a store for.
        if (std::exception_ptr failed = batches->failure())
            std::rethrow_exception(failed);
    } catch (...) {
        batches->fail(std::current_exception());
        reading->stop();
        transferred->setException(std::current_exception());
        transferred->finish();
        transferEnds();
        co_return;
    }
    transferred->finish();
    transferEnds();
    reading->finishBatches();
}

/// An object living on the network thread the catalogue transfers run on.
/// The thread is made on first use and kept: ending it after each transfer
/// would end its connections and network manager with it, and whoever deleted
/// the thread object would wait for that. It ends as the application object
/// goes.
QObject *transferThreadContext()
{
    static std::mutex mutex;
    static QThread *thread = nullptr;
    static QObject *context = nullptr;
    std::lock_guard lock(mutex);
    if (!context) {
        thread = new QThread;
        thread->setObjectName(QStringLiteral("catalogue transfer"));
        context = new QObject;
        context->moveToThread(thread);
        // The thread's own network manager goes the same way (see http_client.cpp).
        QObject::connect(thread, &QThread::finished, context, &QObject::deleteLater,
                         Qt::DirectConnection);
        thread->start();
        qAddPostRoutine([] {
            thread->quit();
            thread->wait();
            delete thread;
            thread = nullptr;
            context = nullptr;
        });
    }
    return context;
}

} // namespace

QCoro::Task<QList<Movie>> fetchCatalogue(QUrl url, KeepTitle keep,
                                         std::chrono::milliseconds deadline)
{
    auto promise = std::make_shared<QPromise<QList<Movie>>>();
    QFuture<QList<Movie>> result = promise->future();
    promise->start();

    QMetaObject::invokeMethod(
        transferThreadContext(),
        [url = std::move(url), keep = std::move(keep), deadline, promise]() mutable {
            transfer(std::move(url), std::move(keep), deadline, std::move(promise));
        },
        Qt::QueuedConnection);

    QList<Movie> movies = co_await result;
    co_return movies;
}

QCoro::Task<> fetchCatalogueInBatches(QUrl url, std::chrono::milliseconds deadline,
                                      std::shared_ptr<MovieBatches> batches)
{
    auto transferred = std::make_shared<QPromise<void>>();
    QFuture<void> done = transferred->future();
    transferred->start();

    QMetaObject::invokeMethod(
        transferThreadContext(),
        [url = std::move(url), deadline, batches = std::move(batches), transferred]() mutable {
            transferInBatches(std::move(url), deadline, std::move(batches), std::move(transferred));
        },
        Qt::QueuedConnection);

    co_await done;
}

} // namespace kivelo
