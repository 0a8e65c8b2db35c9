#pragma once

#include "services/endpoints.h"
#include "services/http_client.h"

#include <QJsonObject>
#include <qcoro/qcorotask.h>

namespace kivelo {

/// Sign-in and sign-up requests to the account server. Each answer comes
/// back as a JSON object whatever the HTTP status: the server says in
/// "success" and "message" how it went. The password is sent in the request
/// body only; it is never logged or kept.
class AuthService
{
public:
    explicit AuthService(Endpoints endpoints = Endpoints::build());

    QCoro::Task<QJsonObject> login(QString identity, QString password) const;
    /// `register` is a reserved word in C++, hence the longer name.
    QCoro::Task<QJsonObject> registerUser(QString email, QString firstName, QString lastName,
                                       QString password, QString username) const;

    /// An answer to the result object: an empty body counts as {}, a JSON
    /// value that is not an object as a fixed failure; a body that is not
    /// JSON throws FormatError.
    static QJsonObject _decode(const HttpResponse &response);

private:
    Endpoints m_endpoints;
};

} // namespace kivelo
