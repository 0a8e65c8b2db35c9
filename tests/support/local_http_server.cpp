#include "support/local_http_server.h"

#include <chrono>
#include <stdexcept>

namespace kivelo::test {

LocalHttpServer::LocalHttpServer() : m_server(std::make_unique<httplib::Server>())
{
    // A connection kept open for the next request holds its server thread in
    // a wait that stop() cannot cut short (five seconds by default): a test
    // that made one request would end five seconds later. So one request per
    // connection (the answer says "Connection: close"), and a connection the
    // client opened but never used is given up after a second.
    m_server->set_keep_alive_max_count(1);
    m_server->set_keep_alive_timeout(1);
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

void LocalHttpServer::start()
{
    m_port = m_server->bind_to_any_port("127.0.0.1");
    if (m_port <= 0)
        throw std::runtime_error("could not bind a local port");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    // httplib 0.11 has no wait_until_ready(): poll is_running() briefly.
    for (int i = 0; i < 500 && !m_server->is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void LocalHttpServer::stop()
{
    if (m_thread.joinable()) {
        m_server->stop();
        m_thread.join();
    }
}

QString LocalHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

} // namespace kivelo::test
