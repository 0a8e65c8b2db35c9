/*
 * Passes title batches from a reading thread to a storing thread through a mutex-guarded queue and
 * one condition variable. titles() and restart() queue steps only while the state is Open; close()
 * and fail() end it, the first call winning. next() blocks, hands out queued steps first, then
 * rethrows the failure, throws after abandon(), or reports End.
 */
#include "services/movie_batches.h"

#include "common/errors.h"

namespace kivelo {

MovieBatches::MovieBatches(std::shared_ptr<CatalogueFillTimes> times) : m_times(std::move(times)) {}

void MovieBatches::titles(QList<Movie> batch)
{
    {
        std::lock_guard lock(m_mutex);
        // After abandon() the reader gets an exception here, which stops its reading.
        if (m_state == State::Abandoned) {
            // Ends the reading: nobody takes what it would still read.
            throw Error(QStringLiteral("The catalogue is no longer being stored"));
        }
        // After close() or fail() a late batch is dropped without error.
        if (m_state != State::Open)
            return;
        m_queue.push_back({Step::Titles, std::move(batch)});
    }
    m_changed.notify_one();
}

void MovieBatches::restart()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Open)
            return;
        // What is queued is void as well: only the marker needs to go.
        m_queue.clear();
        m_queue.push_back({Step::Restart, {}});
    }
    m_changed.notify_one();
}

void MovieBatches::close()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Open)
            return;
        m_state = State::Closed;
    }
    m_changed.notify_one();
}

void MovieBatches::fail(std::exception_ptr error)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Open)
            return;
        m_state = State::Failed;
        m_failure = std::move(error);
    }
    m_changed.notify_one();
}

std::exception_ptr MovieBatches::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

MovieBatches::Step MovieBatches::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queue.empty() || m_state != State::Open; });
    // The failure comes after what was handed on before it, as it was found.
    if (!m_queue.empty()) {
        Step step = std::move(m_queue.front());
        m_queue.pop_front();
        return step;
    }
    if (m_state == State::Failed)
        std::rethrow_exception(m_failure);
    if (m_state == State::Abandoned)
        throw Error(QStringLiteral("The catalogue is no longer being stored"));
    // Reached only when Closed with the queue empty.
    return {Step::End, {}};
}

void MovieBatches::abandon()
{
    std::deque<Step> dropped;
    {
        std::lock_guard lock(m_mutex);
        // Set whatever the state, so even a closed or failed stream makes next() throw once
        // abandoned; the dropped titles are freed after the lock is released.
        m_state = State::Abandoned;
        dropped.swap(m_queue);
    }
    m_changed.notify_one();
}

} // namespace kivelo
