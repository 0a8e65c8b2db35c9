#include "services/auth_service.h"

#include "services/body_decoding.h"
#include "services/errors.h"

#include <QJsonDocument>
#include <nlohmann/json.hpp>

namespace kivelo {

namespace {

// Members in the order the server expects them, all JSON texts.
QByteArray jsonBody(std::initializer_list<std::pair<const char *, QString>> members)
{
    QByteArray body = "{";
    bool first = true;
    for (const auto &[name, value] : members) {
        if (!first)
            body += ',';
        first = false;
        body += QJsonDocument(QJsonObject{{QLatin1String(name), value}})
                    .toJson(QJsonDocument::Compact)
                    .mid(1)
                    .chopped(1);
    }
    body += '}';
    return body;
}

} // namespace

AuthService::AuthService(Endpoints endpoints) : m_endpoints(std::move(endpoints)) {}

QJsonObject AuthService::_decode(const HttpResponse &response)
{
    if (response.body.isEmpty())
        return QJsonObject{};
    // Any JSON value may arrive (Qt's own parser takes only objects and arrays).
    const nlohmann::json value = parseJsonBody(response.body, response.contentType);
    if (!value.is_object())
        return QJsonObject{{"success", false}, {"message", "Unexpected response."}};
    return QJsonDocument::fromJson(QByteArray::fromStdString(value.dump())).object();
}

QCoro::Task<QJsonObject> AuthService::login(QString identity, QString password) const
{
    const QUrl url(m_endpoints.accountApiBase + QStringLiteral("/ombrine/api/login.php"));
    const QByteArray body = jsonBody({{"identity", identity}, {"password", password}});
    // Decoded in a statement of its own: GCC 12 leaks the awaited frame when
    // an exception leaves a co_return expression.
    const HttpResponse response = co_await httpPostJson(url, body);
    QJsonObject answer = _decode(response);
    co_return answer;
}

QCoro::Task<QJsonObject> AuthService::registerUser(QString email, QString firstName,
                                                 QString lastName, QString password,
                                                 QString username) const
{
    const QUrl url(m_endpoints.accountApiBase + QStringLiteral("/ombrine/api/register.php"));
    const QByteArray body = jsonBody({{"username", username},
                                      {"email", email},
                                      {"password", password},
                                      {"first_name", firstName},
                                      {"last_name", lastName}});
    const HttpResponse response = co_await httpPostJson(url, body);
    QJsonObject answer = _decode(response);
    co_return answer;
}

} // namespace kivelo
