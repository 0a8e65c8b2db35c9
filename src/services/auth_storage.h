#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <qcorotask.h>

namespace kivelo {

/// The remembered session: two keys in the preferences store, nothing else.
/// The user object is kept as the server sent it, numbers in the form they
/// were written in (2021.0 stays 2021.0); the password never is.
class AuthStorage
{
public:
    static constexpr const char *kLoggedInKey = "auth_logged_in";
    static constexpr const char *kUserKey = "auth_user";

    /// With `remember` set, stores the flag and then the user as JSON text;
    /// without it writes nothing (an earlier session stays as it was).
    QCoro::Task<> setSession(bool remember, nlohmann::json user);
    /// Removes the flag, then the user.
    QCoro::Task<> clearSession();
    /// The stored flag; false when missing.
    QCoro::Task<bool> isLoggedIn();
    /// The stored user; nothing when missing, empty, not JSON or not an object.
    QCoro::Task<std::optional<nlohmann::json>> getUser();

    // Synchronous forms of the same operations (the store is local).
    static void writeSession(bool remember, const nlohmann::json &user);
    static void removeSession();
    static bool readLoggedIn();
    static std::optional<nlohmann::json> readUser();
};

} // namespace kivelo
