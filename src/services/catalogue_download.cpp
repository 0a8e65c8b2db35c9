#include "services/catalogue_download.h"

#include "common/errors.h"
#include "services/body_decoding.h"
#include "services/http_client.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <QThread>
#include <exception>
#include <memory>
#include <mutex>
#include <qcoro/qcorofuture.h>
#include <thread>

namespace kivelo {

namespace {

/// The reading side of one transfer. A successful UTF-8 answer is read by a
/// thread of its own as its pieces arrive; any other answer is collected and
/// read by the body text rule once it is whole (it may need converting, and
/// an error status is not read at all).
class CatalogueReading
{
public:
    explicit CatalogueReading(KeepTitle keep) : m_keep(std::move(keep)) {}
    ~CatalogueReading() { stop(); }
    CatalogueReading(const CatalogueReading &) = delete;
    CatalogueReading &operator=(const CatalogueReading &) = delete;

    void begin(int status, const QByteArray &contentType)
    {
        m_contentType = contentType;
        if (status != 200 || bodyCharset(contentType) != "UTF-8")
            return;
        m_reader = std::thread([this] {
            try {
                m_movies = readCatalogue(m_pieces, m_keep);
            } catch (...) {
                m_error = std::current_exception();
                // What is still to come is not worth keeping.
                m_pieces.abort();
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

    /// The titles of the whole answer, once it has arrived.
    QList<Movie> finish()
    {
        if (!m_reader.joinable())
            return readCatalogueBody(std::exchange(m_body, {}), m_contentType, m_keep);
        m_pieces.close();
        m_reader.join();
        if (m_error)
            std::rethrow_exception(m_error);
        return std::move(m_movies);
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
    QByteArray m_contentType;
    QByteArray m_body;
    CataloguePieces m_pieces;
    std::thread m_reader;
    QList<Movie> m_movies;
    std::exception_ptr m_error;
};

using Promise = QPromise<QList<Movie>>;

/// Runs on the network thread.
QCoro::Task<> transfer(QUrl url, KeepTitle keep, std::chrono::milliseconds deadline,
                       std::shared_ptr<Promise> promise)
{
    auto reading = std::make_shared<CatalogueReading>(std::move(keep));
    try {
        BodyReceiver receiver{
            [reading](int status, const QByteArray &type) { reading->begin(status, type); },
            [reading](QByteArray piece) { reading->piece(std::move(piece)); }};
        const HttpResponse answer = co_await httpGetInto(std::move(url), std::move(receiver),
                                                         kCatalogueMaxAnswerBytes, deadline);
        if (answer.status != 200)
            throw Error(QStringLiteral("Failed to load movies (%1)").arg(answer.status));
        promise->addResult(reading->finish());
    } catch (...) {
        reading->stop();
        promise->setException(std::current_exception());
    }
    // The next transfer is hours away: its connection is not kept open.
    closePooledHttpConnections();
    promise->finish();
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
    auto promise = std::make_shared<Promise>();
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

} // namespace kivelo
