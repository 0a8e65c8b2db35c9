#include "screens/browse/revisited_page.h"

#include <utility>

namespace kivelo {

void RevisitedPage::setRepository(SharedMovieRepository *repository)
{
    if (m_repository == repository)
        return;
    m_repository = repository;
    emit repositoryChanged();
    if (m_shown && m_repository)
        load();
}

void RevisitedPage::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    if (m_shown && m_repository)
        load();
}

QCoro::Task<> RevisitedPage::load()
{
    // One read at a time; a visit while one runs reads once more after it,
    // so what is shown is never older than the latest visit.
    if (m_loading) {
        m_askAgain = true;
        co_return;
    }
    QPointer<RevisitedPage> self(this);
    if (!m_message.isEmpty()) {
        // A message is no answer to keep showing while asking again.
        m_message.clear();
        m_answered = false;
        emit messageChanged();
    }
    setLoading(true);
    std::optional<QString> message;
    try {
        QCoro::Task<std::optional<QString>> reading = fetch(m_repository);
        message = co_await std::move(reading);
    } catch (...) {
        // fetch does not throw; should it, the page still leaves its busy
        // state with what it showed before.
        message = self ? std::optional<QString>(m_message) : std::nullopt;
    }
    if (!self || !message)
        co_return;
    if (*message != m_message) {
        m_message = *message;
        emit messageChanged();
    }
    const bool wasBusy = busy();
    m_answered = true;
    m_loading = false;
    if (wasBusy != busy())
        emit busyChanged();
    emit answered();
    if (std::exchange(m_askAgain, false) && m_shown && m_repository)
        load();
}

void RevisitedPage::setLoading(bool loading)
{
    const bool wasBusy = busy();
    m_loading = loading;
    if (wasBusy != busy())
        emit busyChanged();
}

} // namespace kivelo
