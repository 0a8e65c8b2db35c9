#pragma once

#include <QJsonObject>
#include <optional>
#include <qcorotask.h>

namespace kivelo {

/// The remembered session: two keys in the preferences store, nothing else.
/// The user object is kept as the server sent it; the password never is.
class AuthStorage
{
public:
    static constexpr const char *kLoggedInKey = "auth_logged_in";
    static constexpr const char *kUserKey = "auth_user";

    /// With `remember` set, stores the flag and then the user as JSON text;
    /// without it writes nothing (an earlier session stays as it was).
    QCoro::Task<> setSession(bool remember, QJsonObject user);
    /// Removes the flag, then the user.
    QCoro::Task<> clearSession();
    /// The stored flag; false when missing.
    QCoro::Task<bool> isLoggedIn();
    /// The stored user; nothing when missing, empty, not JSON or not an object.
    QCoro::Task<std::optional<QJsonObject>> getUser();

    // Synchronous forms of the same operations (the store is local).
    static void writeSession(bool remember, const QJsonObject &user);
    static void removeSession();
    static bool readLoggedIn();
    static std::optional<QJsonObject> readUser();
};

} // namespace kivelo
