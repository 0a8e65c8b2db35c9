#include "services/auth_service.h"

#include "models/json_fields.h"
#include "services/body_decoding.h"

#include <QCoreApplication>

namespace kivelo {

namespace {

// Members in the order the server expects them, all JSON texts. A text that
// cannot be UTF-8 (a lone surrogate) is sent with a replacement character
// rather than failing the request.
QByteArray jsonBody(std::initializer_list<std::pair<const char *, QString>> members)
{
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    for (const auto &[name, value] : members)
        body[name] = value.toStdString();
    const std::string text = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

QString accountPath(const Endpoints &endpoints, const char *path)
{
    return endpoints.accountApiBase + QLatin1String(path);
}

} // namespace

AuthService::AuthService(Endpoints endpoints) : m_endpoints(std::move(endpoints)) {}

nlohmann::json AuthService::_decode(const HttpResponse &response)
{
    if (response.body.isEmpty())
        return nlohmann::json::object();
    // Any JSON value may arrive; only an object is an answer.
    nlohmann::json value = parseJsonBody(response.body, response.contentType);
    if (!value.is_object())
        return {{"success", false},
                {"message",
                 QCoreApplication::translate("AuthService", "Unexpected response.").toStdString()}};
    return value;
}

QString AuthService::_latestVersionOf(const HttpResponse &response)
{
    if (response.status != 200)
        return {};
    const nlohmann::json document = parseJsonBody(response.body, response.contentType);
    if (!document.is_object())
        return {};
    return json_fields::text(document, "version").trimmed();
}

QCoro::Task<nlohmann::json> AuthService::login(QString identity, QString password) const
{
    const QUrl url(accountPath(m_endpoints, "/ombrine/api/login.php"));
    const QByteArray body = jsonBody({{"identity", identity}, {"password", password}});
    // Decoded in a statement of its own: GCC 12 leaks the awaited frame when
    // an exception leaves a co_return expression.
    const HttpResponse response = co_await httpPostJson(url, body);
    nlohmann::json answer = _decode(response);
    co_return answer;
}

QCoro::Task<nlohmann::json> AuthService::registerUser(QString email, QString firstName,
                                                      QString lastName, QString password,
                                                      QString username) const
{
    const QUrl url(accountPath(m_endpoints, "/ombrine/api/register.php"));
    const QByteArray body = jsonBody({{"username", username},
                                      {"email", email},
                                      {"password", password},
                                      {"first_name", firstName},
                                      {"last_name", lastName}});
    const HttpResponse response = co_await httpPostJson(url, body);
    nlohmann::json answer = _decode(response);
    co_return answer;
}

QCoro::Task<QString> AuthService::fetchLatestVersion() const
{
    // No request headers of the program's own.
    const QUrl url(accountPath(m_endpoints, "/ombrine/api/version.php"));
    const HttpResponse response = co_await httpGet(url);
    QString version = _latestVersionOf(response);
    co_return version;
}

} // namespace kivelo
