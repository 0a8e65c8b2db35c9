#include "platform/platform.h"
#include "services/auth_storage.h"
#include "support/wait_task.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

// A preferences store in memory, so these tests never touch the user's own.
class FakePreferences final : public PreferencesStore
{
public:
    std::optional<bool> boolValue(const QString &key) const override
    {
        return bools.contains(key) ? std::optional<bool>(bools.value(key)) : std::nullopt;
    }
    std::optional<QString> stringValue(const QString &key) const override
    {
        return texts.contains(key) ? std::optional<QString>(texts.value(key)) : std::nullopt;
    }
    void setBool(const QString &key, bool value) override { bools.insert(key, value); }
    void setString(const QString &key, const QString &value) override { texts.insert(key, value); }
    void remove(const QString &key) override
    {
        bools.remove(key);
        texts.remove(key);
    }
    QHash<QString, bool> bools;
    QHash<QString, QString> texts;
};

class AuthStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto fake = std::make_unique<FakePreferences>();
        prefs = fake.get();
        PreferencesStore::set(std::move(fake));
    }
    void TearDown() override { PreferencesStore::set(nullptr); }
    FakePreferences *prefs = nullptr;
    AuthStorage storage;
};

} // namespace

TEST_F(AuthStorageTest, RememberedSessionRoundTrips)
{
    EXPECT_FALSE(test::waitTask(storage.isLoggedIn()));
    EXPECT_FALSE(test::waitTask(storage.getUser()).has_value());

    QJsonObject user{{"username", "ana"}, {"email", "ana@example.com"}};
    test::waitTask(storage.setSession(true, user));
    EXPECT_TRUE(test::waitTask(storage.isLoggedIn()));
    EXPECT_EQ(test::waitTask(storage.getUser()), std::optional<QJsonObject>(user));

    test::waitTask(storage.clearSession());
    EXPECT_FALSE(test::waitTask(storage.isLoggedIn()));
    EXPECT_TRUE(prefs->texts.isEmpty());
    EXPECT_TRUE(prefs->bools.isEmpty());
}

TEST_F(AuthStorageTest, NotRememberingLeavesAnEarlierSessionUntouched)
{
    test::waitTask(storage.setSession(true, QJsonObject{{"username", "first"}}));
    test::waitTask(storage.setSession(false, QJsonObject{{"username", "second"}}));
    EXPECT_TRUE(test::waitTask(storage.isLoggedIn()));
    EXPECT_EQ(test::waitTask(storage.getUser())->value("username").toString(), "first");
}

TEST_F(AuthStorageTest, DamagedStoredUserReadsAsNoUser)
{
    for (const char *stored : {"", "[]", "not json", "42", "\"text\"", "{\"username\":"}) {
        prefs->texts.insert(AuthStorage::kUserKey, QString::fromUtf8(stored));
        EXPECT_FALSE(test::waitTask(storage.getUser()).has_value()) << stored;
    }
}
