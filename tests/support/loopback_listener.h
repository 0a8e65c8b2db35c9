#pragma once

// The listening socket of the tests' hand-made servers: bound to 127.0.0.1
// on a free port, closed with the object.

#include <QString>
#include <QtGlobal>

namespace kivelo::test {

class LoopbackListener
{
public:
    /// Listens, or throws std::runtime_error naming `owner`.
    explicit LoopbackListener(const char *owner);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    /// The socket, for accept() and poll().
    int fd() const { return m_fd; }
    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT" followed by `path`.
    QString url(const QString &path) const;
    /// Ends a wait in accept() on another thread (it returns an error); the
    /// socket stays open until the object goes.
    void shutdown();

private:
    int m_fd = -1;
    int m_port = 0;
};

/// A port on 127.0.0.1 on which nothing listens (it did a moment ago).
quint16 closedPort();

} // namespace kivelo::test
