#include "support/loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdexcept>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kivelo::test {

LoopbackListener::LoopbackListener(const char *owner)
{
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // sin_port is left 0, so the kernel picks a free port, and getsockname reads it back into
    // `address`.
    if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
        ::listen(m_fd, 8) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        if (m_fd >= 0)
            ::close(m_fd);
        throw std::runtime_error(std::string(owner) + ": cannot listen");
    }
    m_port = ntohs(address.sin_port);
}

LoopbackListener::~LoopbackListener()
{
    ::close(m_fd);
}

QString LoopbackListener::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port) + path;
}

void LoopbackListener::shutdown()
{
    ::shutdown(m_fd, SHUT_RDWR);
}

quint16 closedPort()
{
    // The temporary listener closes at the end of this statement, leaving its port free with
    // nothing listening.
    return quint16(LoopbackListener("closed port").port());
}

} // namespace kivelo::test
