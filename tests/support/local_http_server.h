#pragma once

#include <QString>
#include <httplib.h>
#include <memory>
#include <thread>

namespace kivelo::test {

/// An HTTP server on 127.0.0.1 with a free port, running on its own thread
/// for the lifetime of the object. Register handlers on `server()` before
/// calling `start()`.
class LocalHttpServer
{
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    httplib::Server &server() { return *m_server; }
    void start();
    void stop();
    int port() const { return m_port; }
    /// "http://127.0.0.1:PORT"
    QString origin() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
};

} // namespace kivelo::test
