#pragma once

// A loopback server that answers every connection with fixed raw bytes and
// then closes it: for answers no well-behaved HTTP server would send (a body
// shorter than its Content-Length, a broken chunked body). Given a `repeat`,
// it sends that piece again and again after the answer until the client hangs
// up or `repeatLimit` bytes went out: an endless body.

#include "support/loopback_listener.h"

#include <QString>
#include <atomic>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kivelo::test {

class RawServer
{
public:
    explicit RawServer(std::string answer, std::string repeat = {},
                       std::size_t repeatLimit = std::size_t(256) << 20)
        : m_answer(std::move(answer)), m_repeat(std::move(repeat)), m_repeatLimit(repeatLimit)
    {
        m_thread = std::thread([this] { serve(); });
    }

    ~RawServer()
    {
        {
            // A client that holds its connection open without reading (or
            // without sending its request) must not keep the server's thread,
            // and so this destructor, waiting forever.
            std::lock_guard lock(m_clientMutex);
            m_stopping = true;
            if (m_client >= 0)
                ::shutdown(m_client, SHUT_RDWR);
        }
        m_listener.shutdown();
        m_thread.join();
    }

    QString url(const QString &path) const { return m_listener.url(path); }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept(m_listener.fd(), nullptr, nullptr);
            if (client < 0)
                return;
            {
                std::lock_guard lock(m_clientMutex);
                if (m_stopping) {
                    ::close(client);
                    return;
                }
                m_client = client;
            }
            ++m_connections;
            // Read the request head, then answer and hang up.
            std::string request;
            char buffer[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                request.append(buffer, std::size_t(n));
            }
            ::send(client, m_answer.data(), m_answer.size(), MSG_NOSIGNAL);
            for (std::size_t sent = 0; !m_repeat.empty() && sent < m_repeatLimit;
                 sent += m_repeat.size()) {
                if (::send(client, m_repeat.data(), m_repeat.size(), MSG_NOSIGNAL) < 0)
                    break;
            }
            std::lock_guard lock(m_clientMutex);
            m_client = -1;
            ::shutdown(client, SHUT_RDWR);
            ::close(client);
        }
    }

    std::string m_answer;
    std::string m_repeat;
    std::size_t m_repeatLimit;
    LoopbackListener m_listener{"raw server"};
    std::atomic<int> m_connections{0};
    std::mutex m_clientMutex;
    int m_client = -1;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace kivelo::test
