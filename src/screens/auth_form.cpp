/*
 * Submits the sign-in or sign-up request and acts on the answer, read as a QJsonObject. submit
 * starts a coroutine that sets busy, awaits the subclass's sendRequest with a copy of the service
 * and checks "success". On success the user object and the remember-me flag go to AuthStorage and
 * the navigator replaces everything with the home screen. On failure the server's message, or a
 * fallback, is shown as a notice, and any exception shows the general error text. After an await
 * the form is reached only through a QPointer, because the screen may close meanwhile.
 */
#include "screens/auth_form.h"

#include "screens/navigator.h"
#include "screens/notices.h"
#include "services/app_context.h"
#include "services/auth_storage.h"
#include "services/errors.h"
#include "services/json_value_text.h"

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
    // Set before awaiting, so a repeated submit returns at once.
    setBusy(true);

    QPointer<AuthForm> self(this);
    // Taken before the await; the subclass may be gone when they are needed.
    const FailureTexts texts = failureTexts();
    bool remember = m_rememberMe;
    try {
        const QJsonObject answer = co_await sendRequest(m_auth);
        const QJsonValue success = answer.value(QLatin1String("success"));
        // Only the JSON literal true is a success; "true" as a text is not.
        if (success.isBool() && success.toBool()) {
            const QJsonValue user = answer.value(QLatin1String("user"));
            // A missing key reads as undefined and a JSON null as null; both store an empty object
            // through toObject, while any other non-object ends in the catch.
            if (!user.isObject() && !user.isNull() && !user.isUndefined())
                throw FormatError(QStringLiteral("the answer's user is not an object"));
            // A change to the remember-me flag made during the request wins while the screen
            // exists.
            if (self)
                remember = self->m_rememberMe;
            AuthStorage storage;
            co_await storage.setSession(remember, user.toObject());
            if (self) {
                // Nothing to return to: the sign-in screens all make way.
                Navigator::instance()->replaceAll(QStringLiteral("HomeScreen"));
            }
        } else if (self) {
            const QJsonValue message = answer.value(QLatin1String("message"));
            // Any present, non-null message, even a number, is turned into text by jsonValueText.
            self->_showError(message.isNull() || message.isUndefined() ? texts.noMessage
                                                                       : jsonValueText(message));
        }
    } catch (...) {
        if (self)
            self->_showError(texts.error);
    }
    if (self)
        self->setBusy(false);
}

} // namespace kivelo
