/*
 * Tests AuthStorage against an in-memory preferences store that SetUp installs and TearDown
 * removes, so each test starts empty and can read prefs->values directly. Every storage call
 * returns a coroutine that waitTask runs to completion. The tests check that a remembered user
 * round-trips with its number kinds, that setSession(false, ...) keeps an earlier session, and
 * that a damaged stored user reads as no user.
 */
#include "platform/platform.h"
#include "services/auth_storage.h"
#include "support/memory_preferences.h"
#include "support/wait_task.h"

#include <QCoroTask>
#include <gtest/gtest.h>

using namespace kivelo;

namespace {

class AuthStorageTest : public ::testing::Test
{
protected:
    void SetUp() override { prefs = test::MemoryPreferencesStore::install(); }
    // Sets the global store back to null so that no later test reaches this fixture's store.
    void TearDown() override { PreferencesStore::set(nullptr); }
    test::MemoryPreferencesStore *prefs = nullptr;
    AuthStorage storage;
};

} // namespace

TEST_F(AuthStorageTest, RememberedSessionRoundTrips)
{
    EXPECT_FALSE(test::waitTask(storage.isLoggedIn()));
    EXPECT_FALSE(test::waitTask(storage.getUser()).has_value());

    // Stored as it came: 2021.0 stays a number written with a fraction.
    const nlohmann::json user = nlohmann::json::parse(
        R"({"username":2021.0,"email":"ana@example.com","id":7,"tags":["a",{"b":null}]})");
    test::waitTask(storage.setSession(true, user));
    EXPECT_TRUE(test::waitTask(storage.isLoggedIn()));
    // The keys come out sorted, as nlohmann::json's default object orders them, and 2021.0 keeps
    // its fraction.
    EXPECT_EQ(prefs->values.value(AuthStorage::kUserKey).toString(),
              R"({"email":"ana@example.com","id":7,"tags":["a",{"b":null}],"username":2021.0})");
    const std::optional<nlohmann::json> stored = test::waitTask(storage.getUser());
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, user);
    // Equality alone can't catch a float turned into an integer, because nlohmann::json compares
    // 2021 and 2021.0 as equal.
    EXPECT_TRUE(stored->at("username").is_number_float());

    test::waitTask(storage.clearSession());
    EXPECT_FALSE(test::waitTask(storage.isLoggedIn()));
    // Clearing must remove the key rather than store an empty value.
    EXPECT_TRUE(prefs->values.isEmpty());
}

TEST_F(AuthStorageTest, NotRememberingLeavesAnEarlierSessionUntouched)
{
    test::waitTask(storage.setSession(true, {{"username", "first"}}));
    test::waitTask(storage.setSession(false, {{"username", "second"}}));
    EXPECT_TRUE(test::waitTask(storage.isLoggedIn()));
    EXPECT_EQ(test::waitTask(storage.getUser())->at("username"), "first");
}

TEST_F(AuthStorageTest, DamagedStoredUserReadsAsNoUser)
{
    // None of these is a whole JSON object (empty, array, non-JSON, number, string, truncated),
    // and each must read as no user.
    for (const char *stored : {"", "[]", "not json", "42", "\"text\"", "{\"username\":"}) {
        prefs->values.insert(AuthStorage::kUserKey, QString::fromUtf8(stored));
        EXPECT_FALSE(test::waitTask(storage.getUser()).has_value()) << stored;
    }
}
