#include "services/movie_batches.h"

namespace kivelo {

void MovieBatches::push(QList<Movie> batch)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Open)
            return;
        m_queue.push_back(std::move(batch));
    }
    m_changed.notify_one();
}

void MovieBatches::close()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state == State::Open)
            m_state = State::Closed;
    }
    m_changed.notify_all();
}

void MovieBatches::fail()
{
    std::deque<QList<Movie>> dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Open)
            return;
        m_state = State::Failed;
        dropped.swap(m_queue);
    }
    m_changed.notify_all();
    // `dropped` is released here, outside the lock.
}

std::optional<QList<Movie>> MovieBatches::next()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queue.empty() || m_state != State::Open; });
    if (m_state == State::Failed || m_queue.empty())
        return std::nullopt;
    QList<Movie> batch = std::move(m_queue.front());
    m_queue.pop_front();
    return batch;
}

bool MovieBatches::failed() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::Failed;
}

} // namespace kivelo
