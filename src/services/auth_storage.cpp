/*
 * Keeps the remembered session in the process-wide preferences store under two keys. The coroutine
 * members only call the matching synchronous ones and then finish. writeSession sets the flag
 * before the user text. readUser turns any stored user text it cannot use into no user, not an
 * error.
 */
#include "services/auth_storage.h"

#include "platform/platform.h"
#include "services/body_decoding.h"
#include "common/errors.h"

namespace kivelo {

void AuthStorage::writeSession(bool remember, const nlohmann::json &user)
{
    if (!remember)
        return;
    auto &prefs = PreferencesStore::current();
    prefs.setBool(QString::fromLatin1(kLoggedInKey), true);
    // The answer's texts were UTF-8 when they arrived; replacing keeps a
    // stray byte from failing the sign-in.
    const std::string text = user.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    prefs.setString(QString::fromLatin1(kUserKey), QString::fromStdString(text));
}

void AuthStorage::removeSession()
{
    auto &prefs = PreferencesStore::current();
    prefs.remove(QString::fromLatin1(kLoggedInKey));
    prefs.remove(QString::fromLatin1(kUserKey));
}

bool AuthStorage::readLoggedIn()
{
    return PreferencesStore::current().boolValue(QString::fromLatin1(kLoggedInKey)).value_or(false);
}

std::optional<nlohmann::json> AuthStorage::readUser()
{
    const auto text = PreferencesStore::current().stringValue(QString::fromLatin1(kUserKey));
    // An empty stored text counts as missing, so it never reaches the parser.
    if (!text || text->isEmpty())
        return std::nullopt;
    const QByteArray utf8 = text->toUtf8();
    // A FormatError from a corrupt or too deeply nested stored text becomes no user, so the caller
    // sees the same result as for a missing session.
    try {
        nlohmann::json user = parseJsonUtf8(std::string_view(utf8.constData(), utf8.size()));
        if (!user.is_object())
            return std::nullopt;
        return user;
    } catch (const FormatError &) {
        return std::nullopt;
    }
}

QCoro::Task<> AuthStorage::setSession(bool remember, nlohmann::json user)
{
    writeSession(remember, user);
    co_return;
}

QCoro::Task<> AuthStorage::clearSession()
{
    removeSession();
    co_return;
}

QCoro::Task<bool> AuthStorage::isLoggedIn()
{
    co_return readLoggedIn();
}

QCoro::Task<std::optional<nlohmann::json>> AuthStorage::getUser()
{
    co_return readUser();
}

} // namespace kivelo
