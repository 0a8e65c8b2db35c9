#pragma once

#include "screens/account/auth_form.h"

namespace kivelo {

/// Sign-up: user name, e-mail address, password, first and last name. Every
/// field but the password is sent trimmed; nothing is checked before sending,
/// the server's answer decides.
// The base is named in full so the QML type description links the two.
class RegisterScreen : public kivelo::AuthForm
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RegisterScreenController)
    Q_PROPERTY(QString username READ username WRITE setUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString password READ password WRITE setPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString firstName READ firstName WRITE setFirstName NOTIFY fieldsChanged)
    Q_PROPERTY(QString lastName READ lastName WRITE setLastName NOTIFY fieldsChanged)

public:
    explicit RegisterScreen(QObject *parent = nullptr);

    QString username() const { return m_username; }
    void setUsername(const QString &value) { setField(m_username, value); }
    QString email() const { return m_email; }
    void setEmail(const QString &value) { setField(m_email, value); }
    QString password() const { return m_password; }
    void setPassword(const QString &value) { setField(m_password, value); }
    QString firstName() const { return m_firstName; }
    void setFirstName(const QString &value) { setField(m_firstName, value); }
    QString lastName() const { return m_lastName; }
    void setLastName(const QString &value) { setField(m_lastName, value); }

    /// "I already have an account": a new sign-in screen in place of this one.
    Q_INVOKABLE void openLogin();

signals:
    void fieldsChanged();

protected:
    QCoro::Task<nlohmann::json> sendRequest(AuthService service) override;
    FailureTexts failureTexts() const override;

private:
    void setField(QString &field, const QString &value);

    QString m_username;
    QString m_email;
    QString m_password;
    QString m_firstName;
    QString m_lastName;
};

} // namespace kivelo
