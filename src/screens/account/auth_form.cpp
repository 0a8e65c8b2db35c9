/*
 * Runs the request shared by the sign-in and sign-up screens. submit starts a coroutine that marks
 * the form busy, awaits the subclass's sendRequest with a copy of the service and reads the JSON
 * answer. A success stores the session with the answer's user object and the remember-me choice,
 * then replaces the whole navigation stack with the home screen. Any other answer shows the
 * server's message or the subclass's fallback text, and any exception shows the general failure
 * text. After each await, the form is touched only through a QPointer, because the screen may
 * close while the request runs.
 */
#include "screens/account/auth_form.h"

#include "models/text_form.h"
#include "app/navigator.h"
#include "app/notices.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "common/errors.h"

#include <QPointer>

namespace kivelo {

AuthForm::AuthForm(QObject *parent) : QObject(parent), m_auth(AppContext::current().endpoints()) {}

void AuthForm::setRememberMe(bool remember)
{
    if (m_rememberMe == remember)
        return;
    m_rememberMe = remember;
    emit rememberMeChanged();
}

void AuthForm::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

void AuthForm::submit()
{
    // The task is not awaited, so submit returns while the request is still pending.
    _submit();
}

void AuthForm::_showError(const QString &message)
{
    Notices::instance()->show(message);
}

QCoro::Task<> AuthForm::_submit()
{
    // A press or submit key while a request runs sends nothing.
    if (m_busy)
        co_return;
    // Set before the first await, so a second submit made while waiting finds the form busy.
    setBusy(true);

    QPointer<AuthForm> self(this);
    // Copied before the await so the texts stay usable even if the screen is destroyed meanwhile.
    const FailureTexts texts = failureTexts();
    bool remember = m_rememberMe;
    try {
        const nlohmann::json answer = co_await sendRequest(m_auth);
        const auto success = answer.find("success");
        // Only the JSON literal true is a success; "true" as a text is not.
        if (success != answer.end() && success->is_boolean() && success->get<bool>()) {
            const auto user = answer.find("user");
            nlohmann::json storedUser = nlohmann::json::object();
            // A missing or null user stores an empty object; any other non-object throws, which
            // the catch turns into the general error text.
            if (user != answer.end() && !user->is_null()) {
                if (!user->is_object())
                    throw FormatError(QStringLiteral("the answer's user is not an object"));
                storedUser = *user;
            }
            // Read again so a change to the flag made during the request still counts; the earlier
            // copy serves once the screen is gone.
            if (self)
                remember = self->m_rememberMe;
            AuthStorage storage;
            co_await storage.setSession(remember, std::move(storedUser));
            if (self) {
                // Nothing to return to: the sign-in screens all make way.
                Navigator::instance()->replaceAll(QStringLiteral("HomeScreen"));
            }
        } else if (self) {
            const auto message = answer.find("message");
            self->_showError(message == answer.end() || message->is_null() ? texts.noMessage
                                                                           : textForm(*message));
        }
    } catch (...) {
        if (self)
            self->_showError(texts.error);
    }
    if (self)
        self->setBusy(false);
}

} // namespace kivelo
