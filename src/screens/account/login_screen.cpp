/*
 * Sign-in screen: holds the identity and password fields, sends them through AuthService::login
 * and supplies its own failure texts to the shared form.
 */
#include "screens/account/login_screen.h"

#include "app/navigator.h"

namespace kivelo {

LoginScreen::LoginScreen(QObject *parent) : AuthForm(parent) {}

// Emits only on a real change, so bindings written back from QML do not loop.
void LoginScreen::setIdentity(const QString &identity)
{
    if (m_identity == identity)
        return;
    m_identity = identity;
    emit identityChanged();
}

void LoginScreen::setPassword(const QString &password)
{
    if (m_password == password)
        return;
    m_password = password;
    emit passwordChanged();
}

void LoginScreen::openRegister()
{
    // Pushed rather than replaced, so going back returns to this screen.
    Navigator::instance()->push(QStringLiteral("RegisterScreen"));
}

QCoro::Task<nlohmann::json> LoginScreen::sendRequest(AuthService service)
{
    // Awaited in a statement of its own (see AuthService::login).
    nlohmann::json answer = co_await service.login(m_identity.trimmed(), m_password);
    // The answer is handed unchanged to AuthForm, which decides success or failure.
    co_return answer;
}

AuthForm::FailureTexts LoginScreen::failureTexts() const
{
    // The first text is shown when the server says no and gives no message, the second when no
    // usable answer came at all.
    return {tr("Login failed."), tr("Login failed. Please try again.")};
}

} // namespace kivelo
