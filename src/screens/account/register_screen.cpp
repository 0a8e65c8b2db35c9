/*
 * Sign-up screen: five text fields sharing one change signal, sent trimmed (the password excepted)
 * through AuthService::registerUser.
 */
#include "screens/account/register_screen.h"

#include "app/navigator.h"

namespace kivelo {

RegisterScreen::RegisterScreen(QObject *parent) : AuthForm(parent) {}

// Every setter goes through here; a change to any field emits fieldsChanged once, and an equal
// value emits nothing.
void RegisterScreen::setField(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    emit fieldsChanged();
}

void RegisterScreen::openLogin()
{
    // Replaced rather than pushed, so sign-in and sign-up screens never stack on each other.
    Navigator::instance()->replace(QStringLiteral("LoginScreen"));
}

QCoro::Task<nlohmann::json> RegisterScreen::sendRequest(AuthService service)
{
    // Arguments go in the order email, first name, last name, password, user name.
    nlohmann::json answer =
        co_await service.registerUser(m_email.trimmed(), m_firstName.trimmed(),
                                      m_lastName.trimmed(), m_password, m_username.trimmed());
    co_return answer;
}

AuthForm::FailureTexts RegisterScreen::failureTexts() const
{
    // No-message text first, then the text for a failed request.
    return {tr("Signup failed."), tr("Signup failed. Please try again.")};
}

} // namespace kivelo
