#include "services/auth_storage.h"

#include "platform/platform.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace kivelo {

void AuthStorage::writeSession(bool remember, const QJsonObject &user)
{
    if (!remember)
        return;
    auto &prefs = PreferencesStore::current();
    prefs.setBool(QString::fromLatin1(kLoggedInKey), true);
    prefs.setString(QString::fromLatin1(kUserKey),
                    QString::fromUtf8(QJsonDocument(user).toJson(QJsonDocument::Compact)));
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

std::optional<QJsonObject> AuthStorage::readUser()
{
    const auto text = PreferencesStore::current().stringValue(QString::fromLatin1(kUserKey));
    if (!text || text->isEmpty())
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QCoro::Task<> AuthStorage::setSession(bool remember, QJsonObject user)
{
    writeSession(remember, user);
    co_return;
}

QCoro::Task<> AuthStorage::clearSession()
{
    removeSession();
    co_return;
}

QCoro::Task<bool> AuthStorage::isLoggedIn() { co_return readLoggedIn(); }

QCoro::Task<std::optional<QJsonObject>> AuthStorage::getUser() { co_return readUser(); }

} // namespace kivelo
