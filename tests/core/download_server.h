#pragma once

// A local file host for download tests. Every file is a fixed byte pattern
// (see `patternBytes`), so a test can check each byte that reached the disk.
//
//   /file/<bytes>[/<name>]    the file, with Content-Length
//     ?rate=<bytes per s>     paced to that rate
//     ?cut=<bytes>            stops after that many bytes and closes the
//                             connection (the full length still announced)
//     ?stall=<bytes>          stops after that many bytes and sends nothing
//                             more until released or stopped
//     ?chunked=1              without Content-Length (chunked encoding)
//     ?hold=1                 sends nothing, not even the head, until released
//     ?fail_first=1           the first request of this address gets a 503
//   /status/<code>            that status with a small text page
//   /redirect/<n>/<path>      n redirects (302) in a row, then <path>

#include "support/local_http_server.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace kivelo::test {

class DownloadServer
{
public:
    DownloadServer()
    {
        httplib::Server &server = m_http.server();
        // One request per connection, so stopping never waits on an idle one.
        server.set_keep_alive_max_count(1);
        server.set_keep_alive_timeout(1);
        server.Get(R"(/file/(\d+)(/.*)?)",
                   [this](const httplib::Request &req, httplib::Response &res) { file(req, res); });
        server.Get(R"(/status/(\d+))", [this](const httplib::Request &req, httplib::Response &res) {
            count(req);
            res.status = std::stoi(req.matches[1]);
            res.set_content("Error page " + std::string(req.matches[1]) + "\n", "text/html");
        });
        server.Get(R"(/redirect/(\d+)/(.*))", [this](const httplib::Request &req,
                                                     httplib::Response &res) {
            count(req);
            const int left = std::stoi(req.matches[1]);
            const std::string rest = req.matches[2];
            res.status = 302;
            res.set_header("Location", left > 1
                                           ? "/redirect/" + std::to_string(left - 1) + "/" + rest
                                           : "/" + rest);
        });
        m_http.start();
    }

    ~DownloadServer()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_http.stop();
    }

    QString url(const QString &path) const { return m_http.origin() + path; }

    /// The bytes of a file of `size` bytes from `offset` on.
    static QByteArray patternBytes(qint64 size, qint64 offset = 0)
    {
        QByteArray bytes(size - offset, Qt::Uninitialized);
        for (qint64 i = offset; i < size; ++i)
            bytes[i - offset] = patternByte(i);
        return bytes;
    }
    static char patternByte(qint64 i) { return char((i * 131 + (i >> 10)) & 0xff); }

    /// Lets held and stalled answers go on.
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_wake.notify_all();
    }
    /// Requests waiting in `hold` or `stall` now.
    int waiting() const { return m_waiting; }
    /// Requests whose answer ended (sent whole, cut, or given up).
    int ended() const { return m_ended; }
    int requests() const { return m_requests; }
    /// What each request asked for, in order of arrival, as the host reads
    /// it: the path with its escapes decoded ("/file/10/a b.mp4"), then, when
    /// there is a query, "?" and its parameters decoded and in key order
    /// ("?t=a b&x=1").
    QStringList asked() const
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }
    /// Whether any request carried a Range header.
    bool sawRange() const { return m_sawRange; }

private:
    void count(const httplib::Request &req)
    {
        {
            std::string asked = req.path;
            for (auto it = req.params.begin(); it != req.params.end(); ++it)
                asked += (it == req.params.begin() ? "?" : "&") + it->first + "=" + it->second;
            std::lock_guard lock(m_mutex);
            m_asked.append(QString::fromStdString(asked));
        }
        ++m_requests;
        if (req.has_header("Range"))
            m_sawRange = true;
    }

    /// Waits until released or stopped; false when stopped.
    bool waitForRelease()
    {
        ++m_waiting;
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return m_released || m_stopping; });
        --m_waiting;
        return !m_stopping;
    }

    bool stopping()
    {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    void file(const httplib::Request &req, httplib::Response &res)
    {
        count(req);
        const qint64 size = std::stoll(req.matches[1]);
        const auto param = [&req](const char *name) -> qint64 {
            return req.has_param(name) ? std::stoll(req.get_param_value(name)) : -1;
        };
        const qint64 rate = param("rate");
        const qint64 cut = param("cut");
        const qint64 stall = param("stall");
        if (param("fail_first") == 1) {
            std::lock_guard lock(m_mutex);
            if (m_failedOnce.insert(req.target).second) {
                res.status = 503;
                res.set_content("Try again later\n", "text/plain");
                return;
            }
        }
        if (param("hold") == 1 && !waitForRelease()) {
            ++m_ended;
            res.status = 503;
            return;
        }
        const auto start = std::chrono::steady_clock::now();
        auto provider = [this, size, rate, cut, stall, start](std::size_t offset,
                                                              httplib::DataSink &sink) -> bool {
            if (qint64(offset) >= size) {
                sink.done();
                return true;
            }
            if (cut >= 0 && qint64(offset) >= cut)
                return false;
            if (stall >= 0 && qint64(offset) >= stall) {
                waitForRelease();
                return false;
            }
            qint64 end = std::min<qint64>(size, qint64(offset) + 16 * 1024);
            if (cut >= 0)
                end = std::min(end, cut);
            if (stall >= 0)
                end = std::min(end, stall);
            if (rate > 0) {
                // Pace: this piece leaves when the rate allows it.
                const auto due = start + std::chrono::microseconds(offset * 1000000 / rate);
                while (std::chrono::steady_clock::now() < due) {
                    if (stopping())
                        return false;
                    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                        due - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
                }
            }
            const QByteArray bytes = patternBytes(end, qint64(offset));
            return sink.write(bytes.constData(), std::size_t(bytes.size()));
        };
        auto done = [this](bool) { ++m_ended; };
        if (param("chunked") == 1) {
            res.set_chunked_content_provider("video/mp4", provider, done);
        } else {
            res.set_content_provider(
                std::size_t(size), "video/mp4",
                [provider](std::size_t offset, std::size_t, httplib::DataSink &sink) {
                    return provider(offset, sink);
                },
                done);
        }
    }

    LocalHttpServer m_http;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_released = false;
    bool m_stopping = false;
    std::atomic<int> m_waiting{0};
    std::atomic<int> m_ended{0};
    std::atomic<int> m_requests{0};
    std::atomic<bool> m_sawRange{false};
    std::set<std::string> m_failedOnce;
    QStringList m_asked;
};

} // namespace kivelo::test
