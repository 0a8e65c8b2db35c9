#pragma once

#include <nlohmann/json.hpp>

#include <mutex>
#include <string>

namespace kivelo::devserver {

/// The account server's users, kept in a JSON file. Passwords are stored only
/// as salted PBKDF2-SHA256 digests with a random salt per user.
///
/// Both operations take the request body and give the answer object:
/// {"success": true, "message": ..., "user": {"id", "username", "email",
/// "first_name", "last_name"}} or {"success": false, "message": ...}.
class AccountStore
{
public:
    /// `filePath` need not exist yet; it is written on the first sign-up.
    /// An empty path keeps the users in memory only.
    explicit AccountStore(std::string filePath);

    nlohmann::json registerUser(const nlohmann::json &request);
    /// "identity" matches a user name or an e-mail address, ignoring letter case.
    nlohmann::json login(const nlohmann::json &request);

    /// Adds the account `username` (e-mail "<username>@kivelo.localhost") when
    /// the store holds no users yet, so a fresh server has someone to sign in
    /// as; returns whether it did. The password is kept like every other, as a
    /// salted digest, but sign-up's minimum length does not apply: whoever
    /// starts the server picks it. Throws std::invalid_argument for a user
    /// name sign-up would refuse or an empty password.
    bool addFirstUser(const std::string &username, const std::string &password);

    /// Iterations of PBKDF2 for new users; stored with each user, so it can be
    /// raised later without locking anyone out.
    static constexpr int kIterations = 20000;

private:
    nlohmann::json load() const;
    void save(const nlohmann::json &users);

    std::string m_filePath;
    nlohmann::json m_memory = nlohmann::json::array(); // the users when there is no file
    std::mutex m_mutex;
};

} // namespace kivelo::devserver
