/*
 * Registers and signs in accounts for the development server, keeping user records as a JSON array
 * either in a file or, with an empty path, in memory. registerUser validates and trims the request
 * fields, rejects a clashing name or e-mail, derives a salted PBKDF2 digest and appends a record
 * with the next id, while login finds a record by name or e-mail and compares digests. Answers are
 * either failure() objects or success objects carrying publicUser(), which leaves the password
 * hash out. Every load, check and save runs under m_mutex, while the costly digests are computed
 * outside it.
 */
#include "account_store.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace kivelo::devserver {

namespace {

// Checked before any digest is derived, so an oversized password never reaches PBKDF2.
constexpr std::size_t kMaxPasswordBytes = 1024;
// 32 bytes, the output size of SHA-256.
constexpr int kKeyLength = 32;

nlohmann::json failure(const std::string &message)
{
    return {{"success", false}, {"message", message}};
}

// A member read as text; absent, null or any other kind gives nothing.
std::optional<std::string> textMember(const nlohmann::json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

// Strips spaces, tabs, CR and LF from both ends, so "  ana \n" gives "ana" and text of whitespace
// only gives an empty string.
std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Lowers ASCII A to Z only; every other byte, including those of multi-byte UTF-8 letters, is left
// as it is, so case is ignored for ASCII letters alone.
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
    return text;
}

// 3 to 32 bytes, each an ASCII letter, digit, '_', '.' or '-'; '@' is never allowed.
bool validUsername(const std::string &name)
{
    if (name.size() < 3 || name.size() > 32)
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '_' || c == '.' || c == '-';
    });
}

bool validEmail(const std::string &email)
{
    if (email.size() > 254 || email.find_first_of(" \t\r\n") != std::string::npos)
        return false;
    const auto at = email.find('@');
    if (at == std::string::npos || at == 0 || email.find('@', at + 1) != std::string::npos)
        return false;
    const auto dot = email.find('.', at + 2);
    return dot != std::string::npos && dot + 1 < email.size();
}

// The password's bytes go in unchanged, with no re-encoding.
QByteArray digest(const std::string &password, const QByteArray &salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(
        QCryptographicHash::Sha256,
        QByteArray(password.data(), static_cast<qsizetype>(password.size())), salt, iterations,
        kKeyLength);
}

// Compares every byte whatever the first difference, so the time taken does
// not tell how much of a guess was right.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    // Only arrays of equal size reach the byte loop.
    if (a.size() != b.size())
        return false;
    unsigned char difference = 0;
    // The OR of all XORs stays zero only when every byte matches.
    for (qsizetype i = 0; i < a.size(); ++i)
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    return difference == 0;
}

// What a user record keeps of a password: a digest with a fresh random salt.
nlohmann::json storedPassword(const std::string &password, int iterations)
{
    // Filled as four 32-bit words, since fillRange counts quint32 values, hence size / 4.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()),
                                          salt.size() / 4);
    const QByteArray hash = digest(password, salt, iterations);
    // Algorithm, iterations and base64 salt sit beside the digest, so login can recompute with
    // exactly the same parameters.
    return {{"algorithm", "pbkdf2-sha256"},
            {"iterations", iterations},
            {"salt", salt.toBase64().toStdString()},
            {"digest", hash.toBase64().toStdString()}};
}

// A user record with the next free id after those in `users`.
nlohmann::json newRecord(const nlohmann::json &users, const std::string &username,
                         const std::string &email, const std::string &firstName,
                         const std::string &lastName, nlohmann::json passwordHash)
{
    // Ids 1, 2 and 5 give 6; a record without an id counts as 0, and an empty list gives 1.
    std::int64_t nextId = 1;
    for (const auto &user : users)
        nextId = std::max(nextId, user.value("id", std::int64_t{0}) + 1);
    return {
        {"id", nextId},          {"username", username},
        {"email", email},        {"first_name", firstName},
        {"last_name", lastName}, {"password_hash", std::move(passwordHash)},
    };
}

// Copies only the five public fields, with defaults for missing ones, so password_hash is never
// sent back.
nlohmann::json publicUser(const nlohmann::json &record)
{
    return {{"id", record.value("id", 0)},
            {"username", record.value("username", "")},
            {"email", record.value("email", "")},
            {"first_name", record.value("first_name", "")},
            {"last_name", record.value("last_name", "")}};
}

} // namespace

AccountStore::AccountStore(std::string filePath) : m_filePath(std::move(filePath)) {}

nlohmann::json AccountStore::load() const
{
    // With no file, m_memory is returned by value, so the caller edits its own copy until save().
    if (m_filePath.empty())
        return m_memory;
    QFile file(QString::fromStdString(m_filePath));
    // A missing file is an empty list; the first save creates it.
    if (!file.exists())
        return nlohmann::json::array();
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + m_filePath);
    const QByteArray bytes = file.readAll();
    // With exceptions off, bad JSON parses to a discarded value, which is not an array and so
    // throws below.
    auto users = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    // A damaged file is not overwritten: refuse rather than lose every account.
    if (!users.is_array())
        throw std::runtime_error(m_filePath + " is not a list of users");
    return users;
}

void AccountStore::save(const nlohmann::json &users)
{
    if (m_filePath.empty()) {
        m_memory = users;
        return;
    }
    const QString path = QString::fromStdString(m_filePath);
    // Creates the parent directories first, as QSaveFile does not.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old list intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + m_filePath);
    const std::string text = users.dump(2);
    file.write(text.data(), static_cast<qint64>(text.size()));
    // Only the digests are in it, but they are nobody else's business either.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Write errors surface at commit; the exception passes out of registerUser or addFirstUser.
    if (!file.commit())
        throw std::runtime_error("cannot write " + m_filePath);
}

nlohmann::json AccountStore::registerUser(const nlohmann::json &request)
{
    if (!request.is_object())
        return failure("Invalid request.");
    // The password is not trimmed: leading and trailing spaces belong to it.
    const std::string username = trimmed(textMember(request, "username").value_or(""));
    const std::string email = trimmed(textMember(request, "email").value_or(""));
    const std::string password = textMember(request, "password").value_or("");
    const std::string firstName = trimmed(textMember(request, "first_name").value_or(""));
    const std::string lastName = trimmed(textMember(request, "last_name").value_or(""));

    // Checks run in this order and the first failure is the single message returned.
    if (username.empty())
        return failure("Username is required.");
    if (!validUsername(username))
        return failure("Username must be 3 to 32 letters, digits, dots, dashes or underscores.");
    if (email.empty())
        return failure("Email is required.");
    if (!validEmail(email))
        return failure("Please enter a valid email address.");
    // Lengths are in bytes, not characters, here and for the names below.
    if (password.size() < 6)
        return failure("Password must be at least 6 characters.");
    if (password.size() > kMaxPasswordBytes)
        return failure("Password is too long.");
    if (firstName.empty())
        return failure("First name is required.");
    if (lastName.empty())
        return failure("Last name is required.");
    if (firstName.size() > 100 || lastName.size() > 100)
        return failure("Names must be at most 100 characters.");

    // Checked before the costly digest and again after it, since another
    // sign-up may have taken the name meanwhile.
    const auto duplicate = [&](const nlohmann::json &users) -> std::optional<std::string> {
        // Name is compared only with stored names and e-mail only with stored e-mails, both
        // ignoring ASCII case; within one record the name clash is reported first.
        for (const auto &user : users) {
            if (lower(user.value("username", "")) == lower(username))
                return "This username is already taken.";
            if (lower(user.value("email", "")) == lower(email))
                return "An account with this email already exists.";
        }
        return std::nullopt;
    };
    {
        // Its own scope releases the lock before the digest is derived.
        std::lock_guard lock(m_mutex);
        if (const auto message = duplicate(load()))
            return failure(*message);
    }

    const nlohmann::json passwordHash = storedPassword(password, kIterations);

    // Held through load, re-check, append and save, so no other sign-up can land between the check
    // and the write.
    std::lock_guard lock(m_mutex);
    nlohmann::json users = load();
    if (const auto message = duplicate(users))
        return failure(*message);
    // Built from the freshly loaded list, so the id follows any record added meanwhile.
    nlohmann::json record = newRecord(users, username, email, firstName, lastName, passwordHash);
    nlohmann::json user = publicUser(record);
    users.push_back(std::move(record));
    save(users);
    return {{"success", true}, {"message", "Account created successfully."}, {"user", user}};
}

nlohmann::json AccountStore::login(const nlohmann::json &request)
{
    if (!request.is_object())
        return failure("Invalid request.");
    // Lowered once here, so the loop compares it with lowered stored values.
    const std::string identity = lower(trimmed(textMember(request, "identity").value_or("")));
    const std::string password = textMember(request, "password").value_or("");
    if (identity.empty() || password.empty())
        return failure("Please enter your username or email and your password.");
    // One message for an unknown user and a wrong password, so the answer does
    // not tell which accounts exist.
    const nlohmann::json wrong = failure("Invalid username/email or password.");
    // An oversized password gets the same answer as a wrong one.
    if (password.size() > kMaxPasswordBytes)
        return wrong;

    nlohmann::json record;
    {
        std::lock_guard lock(m_mutex);
        // The first match in list order wins. Names cannot contain '@' and e-mails must, so for
        // records made by this code an identity matches one kind only.
        for (const auto &user : load()) {
            if (lower(user.value("username", "")) == identity ||
                lower(user.value("email", "")) == identity) {
                // Copied out, so the lock is released before the slow digest.
                record = user;
                break;
            }
        }
    }
    if (!record.is_object()) {
        // Spend the same work as for a real account, so the time taken does
        // not tell either.
        digest(password, QByteArray(16, '\0'), kIterations);
        return wrong;
    }
    // A missing or malformed hash leaves salt or digest empty or iterations zero, and the check
    // below answers wrong.
    const auto stored = record.value("password_hash", nlohmann::json::object());
    const QByteArray salt =
        QByteArray::fromBase64(QByteArray::fromStdString(stored.value("salt", "")));
    const QByteArray expected =
        QByteArray::fromBase64(QByteArray::fromStdString(stored.value("digest", "")));
    // The stored count is used, so records made with an older kIterations still verify.
    const int iterations = stored.value("iterations", 0);
    if (salt.isEmpty() || expected.isEmpty() || iterations <= 0 ||
        !sameBytes(digest(password, salt, iterations), expected))
        return wrong;
    return {{"success", true}, {"message", "Login successful."}, {"user", publicUser(record)}};
}

// Validates and derives before taking the lock; returns false without writing when any user
// exists.
bool AccountStore::addFirstUser(const std::string &username, const std::string &password)
{
    if (!validUsername(username))
        throw std::invalid_argument("not a valid user name: " + username);
    if (password.empty() || password.size() > kMaxPasswordBytes)
        throw std::invalid_argument("the password must be 1 to 1024 bytes");
    const nlohmann::json passwordHash = storedPassword(password, kIterations);

    std::lock_guard lock(m_mutex);
    nlohmann::json users = load();
    if (!users.empty())
        return false;
    // The last name is empty, which registerUser would refuse, so such a record comes only from
    // here.
    users.push_back(
        newRecord(users, username, username + "@kivelo.localhost", username, "", passwordHash));
    save(users);
    return true;
}

} // namespace kivelo::devserver
