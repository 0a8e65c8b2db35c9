#pragma once

#include "models/movie.h"
#include "services/catalogue_reader.h"

#include <QList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace kivelo {

/// How long each step of a first catalogue fill took, in nanoseconds, each
/// written by its step on its own thread as the step ends; read once the fill
/// is over. A step that did not run stays 0. Only measurements read it.
struct CatalogueFillTimes
{
    /// From sending the request to the answer's last byte.
    std::atomic<qint64> transferNs{0};
    /// Reading the text into titles, without the time spent waiting for it.
    std::atomic<qint64> parseNs{0};
    /// From the answer's last byte to the end of the reading.
    std::atomic<qint64> parseAfterTransferNs{0};
    /// From the start of the write transaction to the last title written,
    /// waiting for the reading included.
    std::atomic<qint64> storeNs{0};
    std::atomic<qint64> commitNs{0};
};

/// The titles of one catalogue document, handed in batches from the thread
/// that reads it to the one that stores them, so that storing overlaps the
/// end of the reading. What was handed on is tentative until the reading ends
/// well: the taking side may keep it only once it has seen the end.
///
/// The reading side ends the stream with close() after its last batch or with
/// fail() when the document or its transfer failed; the first of the two
/// counts, so a guard may call fail() once all is done.
class MovieBatches final : public TitleBatchSink
{
public:
    explicit MovieBatches(std::shared_ptr<CatalogueFillTimes> times = {});

    // --- The reading side.
    void titles(QList<Movie> batch) override;
    void restart() override;
    void close();
    /// The taking side gets `error` after the batches handed on before it.
    void fail(std::exception_ptr error);
    /// The failure given to fail(), or null.
    std::exception_ptr failure() const;

    // --- The taking side.
    struct Step
    {
        enum Kind {
            /// `titles` are the next ones.
            Titles,
            /// Every title taken so far is void (see TitleBatchSink::restart).
            Restart,
            /// The document has ended well: the titles taken are all of it.
            End,
        };
        Kind kind = End;
        QList<Movie> titles;
    };
    /// The next step, waiting for it; throws the reading's failure.
    Step next();
    /// The taking side gives up (its store failed): what is queued is
    /// dropped, and the reading stops at its next batch.
    void abandon();

    /// Where the steps record their times; null when nobody measures.
    CatalogueFillTimes *times() const { return m_times.get(); }

private:
    enum class State { Open, Closed, Failed, Abandoned };

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Step> m_queue;
    State m_state = State::Open;
    std::exception_ptr m_failure;
    std::shared_ptr<CatalogueFillTimes> m_times;
};

} // namespace kivelo
