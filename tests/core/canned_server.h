#pragma once

// A local HTTP server that answers every GET and POST with a canned answer
// (per path, or a default) and records what it was asked.

#include "support/local_http_server.h"

#include <QString>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kivelo::test {

struct CannedAnswer
{
    int status = 200;
    std::string body;
    /// The Content-Type header.
    std::string contentType = "application/json";
};

struct SeenRequest
{
    std::string method;
    std::string target; // as sent, percent-encoding intact
    httplib::Headers headers;
    std::string body;
};

class CannedServer
{
public:
    /// `routes` may register handlers of its own; they take precedence over
    /// the canned answers.
    explicit CannedServer(const std::function<void(httplib::Server &)> &routes = {})
    {
        if (routes)
            routes(m_http.server());
        auto handler = [this](const httplib::Request &req, httplib::Response &res) {
            CannedAnswer answer;
            {
                std::lock_guard lock(m_mutex);
                m_seen.push_back({req.method, req.target, req.headers, req.body});
                const auto it = m_byPath.find(req.path);
                answer = it != m_byPath.end() ? it->second : m_default;
            }
            res.status = answer.status;
            res.body = answer.body;
            res.set_header("Content-Type", answer.contentType);
        };
        m_http.server().Get(".*", handler);
        m_http.server().Post(".*", handler);
        m_http.start();
    }

    /// The answer to every path without one of its own.
    void answer(CannedAnswer answer)
    {
        std::lock_guard lock(m_mutex);
        m_default = std::move(answer);
    }
    /// The answer to one (decoded) path.
    void answer(const std::string &path, CannedAnswer answer)
    {
        std::lock_guard lock(m_mutex);
        m_byPath[path] = std::move(answer);
    }

    std::vector<SeenRequest> seen() const
    {
        std::lock_guard lock(m_mutex);
        return m_seen;
    }
    std::vector<std::string> targets() const
    {
        std::vector<std::string> result;
        for (const auto &request : seen())
            result.push_back(request.target);
        return result;
    }

    QString origin() const { return m_http.origin(); }
    QString url(const QString &path) const { return origin() + path; }

private:
    mutable std::mutex m_mutex;
    CannedAnswer m_default{404, "", "text/plain"};
    std::map<std::string, CannedAnswer> m_byPath;
    std::vector<SeenRequest> m_seen;
    LocalHttpServer m_http;
};

} // namespace kivelo::test
