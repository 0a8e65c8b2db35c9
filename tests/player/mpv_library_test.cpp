// The run-time loader of libmpv: which library it settles on, what it refuses, and that
// the table it resolves drives a real core.
#include "player/mpv_library.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kivelo {
namespace {

TEST(MpvLibraryTest, LoadsTheLibraryOnceWithEveryFunction)
{
    const MpvApi *api = mpvApi();
    ASSERT_NE(api, nullptr);
    EXPECT_TRUE(mpvLibraryLoaded());
    EXPECT_EQ(mpvApi(), api);
#define KIVELO_EXPECT_RESOLVED(name) EXPECT_NE(api->name, nullptr) << "mpv_" #name;
    KIVELO_MPV_FUNCTIONS(KIVELO_EXPECT_RESOLVED)
#undef KIVELO_EXPECT_RESOLVED
    EXPECT_EQ(api->client_api_version() >> 16, MPV_CLIENT_API_VERSION >> 16);
}

// Each member must be the function of its own name: a core made and driven only through
// the table answers as libmpv documents.
TEST(MpvLibraryTest, TheTableDrivesACore)
{
    const MpvApi *api = mpvApi();
    ASSERT_NE(api, nullptr);
    const std::unique_ptr<mpv_handle, decltype(api->terminate_destroy)> owner(
        api->create(), api->terminate_destroy);
    mpv_handle *core = owner.get();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(api->set_option_string(core, "kivelo-no-such-option", "1"),
              MPV_ERROR_OPTION_NOT_FOUND);
    EXPECT_STREQ(api->error_string(MPV_ERROR_OPTION_NOT_FOUND), "option not found");
    ASSERT_EQ(api->set_option_string(core, "config", "no"), 0);
    ASSERT_EQ(api->set_option_string(core, "vo", "null"), 0);
    ASSERT_EQ(api->initialize(core), 0);
    EXPECT_EQ(api->set_property_string(core, "ao", "null"), 0);
    EXPECT_EQ(api->request_log_messages(core, "no"), 0);

    // A seek with nothing loaded is refused in its reply, which carries the request's tag.
    const char *command[] = {"seek", "10", nullptr};
    ASSERT_EQ(api->command_async(core, 42, command), 0);
    const mpv_event *reply = nullptr;
    for (int i = 0; i < 100 && !reply; ++i) {
        const mpv_event *event = api->wait_event(core, 0.1);
        if (event->event_id == MPV_EVENT_COMMAND_REPLY)
            reply = event;
    }
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->reply_userdata, 42u);
    EXPECT_LT(reply->error, 0);
}

struct LoadCase
{
    const char *name;
    std::vector<MpvLibraryName> candidates;
    bool loads;
    const char *errorPart; // for a refusal
};

TEST(MpvLibraryTest, TriesEachCandidateAndRefusesOneWithoutTheFunctions)
{
    const MpvLibraryName libmpv{QStringLiteral("mpv"), 2};
    const MpvLibraryName missing{QStringLiteral("kivelo-no-such-library"), -1};
    // zlib is loaded in every Qt program and has none of libmpv's functions.
    const MpvLibraryName zlib{QStringLiteral("z"), 1};
    const LoadCase cases[] = {
        {"the default candidates", mpvLibraryCandidates(), true, ""},
        {"no library", {missing}, false, "kivelo-no-such-library"},
        {"a library that is not libmpv", {zlib}, false, "has no mpv_client_api_version"},
        {"no candidates", {}, false, ""},
        {"after a missing library", {missing, libmpv}, true, ""},
        {"after a library that is not libmpv", {zlib, libmpv}, true, ""},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const std::unique_ptr<MpvApi> api = loadMpvApi(c.candidates, &error);
        EXPECT_EQ(api != nullptr, c.loads) << error.toStdString();
        if (!c.loads) {
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.errorPart))) << error.toStdString();
        } else if (api) {
            // The same library as the player's, so the same functions.
            EXPECT_EQ(api->create, mpvApi()->create);
        }
    }
}

} // namespace
} // namespace kivelo
