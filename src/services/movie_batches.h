#pragma once

#include "models/movie.h"

#include <QList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

namespace kivelo {

/// Titles handed in batches from the thread that reads a catalogue to the
/// thread that stores it, so that storing overlaps reading. The handing side
/// ends it with close() after its last batch, or with fail() when what it
/// handed on must not be kept (a broken document, a failed transfer); the
/// first of the two counts, so a guard may call fail() once all is done.
class MovieBatches
{
public:
    void push(QList<Movie> batch);
    void close();
    void fail();
    /// The next batch, waiting for it; nothing once the stream has ended
    /// (failed() then tells how).
    std::optional<QList<Movie>> next();
    bool failed() const;

private:
    enum class State { Open, Closed, Failed };
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QList<Movie>> m_queue;
    State m_state = State::Open;
};

} // namespace kivelo
