#pragma once

#include "screens/account/auth_form.h"

namespace kivelo {

/// Sign-in: an identity (user name or e-mail address) and a password. The
/// identity is sent trimmed, the password exactly as typed.
// The base is named in full so the QML type description links the two.
class LoginScreen : public kivelo::AuthForm
{
    Q_OBJECT
    QML_NAMED_ELEMENT(LoginScreenController)
    Q_PROPERTY(QString identity READ identity WRITE setIdentity NOTIFY identityChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY passwordChanged)

public:
    explicit LoginScreen(QObject *parent = nullptr);

    QString identity() const { return m_identity; }
    void setIdentity(const QString &identity);
    QString password() const { return m_password; }
    void setPassword(const QString &password);

    /// "Create new account": the sign-up screen on top of this one.
    Q_INVOKABLE void openRegister();

signals:
    void identityChanged();
    void passwordChanged();

protected:
    QCoro::Task<nlohmann::json> sendRequest(AuthService service) override;
    FailureTexts failureTexts() const override;

private:
    QString m_identity;
    QString m_password;
};

} // namespace kivelo
