#pragma once

#include "services/auth_service.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcorotask.h>

namespace kivelo {

/// What the sign-in and sign-up screens share: the remember-me flag (ticked
/// at first), the busy flag that lets one request run at a time, and what is
/// done with the server's answer. The password is held only while the
/// screen is open and only to send it; it is never logged or stored.
class AuthForm : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool rememberMe READ rememberMe WRITE setRememberMe NOTIFY rememberMeChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

public:
    explicit AuthForm(QObject *parent = nullptr);

    bool rememberMe() const { return m_rememberMe; }
    void setRememberMe(bool remember);
    bool busy() const { return m_busy; }

    /// Starts the screen's request unless one is running.
    Q_INVOKABLE void submit();

signals:
    void rememberMeChanged();
    void busyChanged();

protected:
    struct FailureTexts
    {
        QString noMessage; ///< the answer says no success and gives no message
        QString error;     ///< no usable answer at all
    };

    /// The screen's request, made with a copy of its service so the request
    /// does not depend on the screen staying open.
    virtual QCoro::Task<nlohmann::json> sendRequest(AuthService service) = 0;
    virtual FailureTexts failureTexts() const = 0;

    /// Shows `message` as a short notice, if the screen is still open.
    void _showError(const QString &message);

    AuthService m_auth;

private:
    QCoro::Task<> _submit();
    void setBusy(bool busy);

    bool m_rememberMe = true;
    bool m_busy = false;
};

} // namespace kivelo
