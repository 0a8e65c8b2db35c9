#pragma once

// A loopback server that answers every request with a whole head announcing
// the body's length, then sends the body one byte at a time, one every
// `interval`: a server that is never silent for long, yet takes as long as it
// likes. Pacing waits on the client's socket, so a client that hangs up is
// let go at once, and the destructor wakes every connection through a pipe.

#include "support/loopback_listener.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <list>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace kivelo::test {

class TrickleServer
{
public:
    /// `head` is sent first; an empty head makes "200 OK" with the body's
    /// length and `contentType`.
    TrickleServer(std::string body, std::chrono::milliseconds interval,
                  std::string contentType = "application/octet-stream", std::string head = {})
        : m_body(std::move(body)), m_interval(interval)
    {
        m_head = !head.empty() ? std::move(head)
                               : "HTTP/1.1 200 OK\r\nContent-Type: " + contentType +
                                     "\r\nContent-Length: " + std::to_string(m_body.size()) +
                                     "\r\nConnection: close\r\n\r\n";
        if (::pipe2(m_wake, O_CLOEXEC) != 0)
            throw std::runtime_error("trickle server: no pipe");
        m_acceptor = std::thread([this] { acceptLoop(); });
    }

    ~TrickleServer()
    {
        m_stopping = true;
        const char wake = 0;
        [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &wake, 1);
        m_acceptor.join();
        for (std::thread &connection : m_connections)
            connection.join();
        ::close(m_wake[0]);
        ::close(m_wake[1]);
    }

    TrickleServer(const TrickleServer &) = delete;
    TrickleServer &operator=(const TrickleServer &) = delete;

    QString url(const QString &path) const { return m_listener.url(path); }
    /// Body bytes sent so far, over every connection.
    std::size_t bytesSent() const { return m_bytesSent; }
    /// Connections the client closed before its body was complete.
    int hungUp() const { return m_hungUp; }

private:
    void acceptLoop()
    {
        for (;;) {
            pollfd fds[2] = {{m_listener.fd(), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 || (fds[1].revents & POLLIN) || m_stopping)
                return;
            const int client = ::accept4(m_listener.fd(), nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            m_connections.emplace_back([this, client] { serve(client); });
        }
    }

    /// Waits up to `timeout` for the client to send or hang up, or for the
    /// server to stop. False when the connection is over.
    bool idle(int client, std::chrono::milliseconds timeout, std::string *request = nullptr)
    {
        pollfd fds[2] = {{client, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        const int ready = ::poll(fds, 2, int(timeout.count()));
        if (ready < 0 || (fds[1].revents & POLLIN) || m_stopping)
            return false;
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            if (request)
                request->append(buffer, std::size_t(n));
        }
        return true;
    }

    void serve(int client)
    {
        std::string request;
        bool open = true;
        while (open && request.find("\r\n\r\n") == std::string::npos)
            open = idle(client, std::chrono::milliseconds(-1), &request);
        // A POST's body may follow the head; it is read (and ignored) while
        // the answer trickles out.
        if (open)
            open = ::send(client, m_head.data(), m_head.size(), MSG_NOSIGNAL) >= 0;
        std::size_t sent = 0;
        while (open && sent < m_body.size()) {
            // Paced by waiting on the socket: a hang-up ends the wait early.
            const auto due = std::chrono::steady_clock::now() + m_interval;
            while (open && std::chrono::steady_clock::now() < due) {
                const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                    due - std::chrono::steady_clock::now());
                open = idle(client, left);
            }
            if (open && ::send(client, m_body.data() + sent, 1, MSG_NOSIGNAL) == 1) {
                ++sent;
                ++m_bytesSent;
            } else {
                open = false;
            }
        }
        if (sent < m_body.size() && !m_stopping)
            ++m_hungUp;
        ::shutdown(client, SHUT_RDWR);
        ::close(client);
    }

    std::string m_body;
    std::string m_head;
    std::chrono::milliseconds m_interval;
    LoopbackListener m_listener{"trickle server"};
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_stopping{false};
    std::atomic<std::size_t> m_bytesSent{0};
    std::atomic<int> m_hungUp{0};
    std::list<std::thread> m_connections; // only the acceptor adds, until it is joined
    std::thread m_acceptor;
};

} // namespace kivelo::test
