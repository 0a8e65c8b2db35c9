#pragma once

#include "services/endpoints.h"
#include "services/http_client.h"

#include <QString>
#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// Every request to the account server: sign-in, sign-up and the newest
/// application version. Each sign-in or sign-up answer comes back as a JSON
/// object whatever the HTTP status: the server says in "success" and
/// "message" how it went. Answers stay nlohmann values from the body to the
/// screens, so numbers keep the form they were written in (7.0 stays 7.0).
/// The password is sent in the request body only; it is never logged or kept.
class AuthService
{
public:
    explicit AuthService(Endpoints endpoints = Endpoints::build());

    QCoro::Task<nlohmann::json> login(QString identity, QString password) const;
    /// `register` is a reserved word in C++, hence the longer name.
    QCoro::Task<nlohmann::json> registerUser(QString email, QString firstName, QString lastName,
                                             QString password, QString username) const;

    /// The newest application version the server names, trimmed of white
    /// space; "" when the answer names none (a status other than 200, a JSON
    /// value that is not an object, no or a null "version"). Throws
    /// NetworkError when no answer arrives and FormatError for a body that is
    /// not JSON.
    QCoro::Task<QString> fetchLatestVersion() const;

    /// An answer to the result object: an empty body counts as {}, a JSON
    /// value that is not an object as a fixed failure; a body that is not
    /// JSON throws FormatError.
    static nlohmann::json _decode(const HttpResponse &response);

    /// The version named by an answer to the version request (see
    /// `fetchLatestVersion`).
    static QString _latestVersionOf(const HttpResponse &response);

private:
    Endpoints m_endpoints;
};

} // namespace kivelo
