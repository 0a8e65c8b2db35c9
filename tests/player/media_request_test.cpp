/*
 * Tests two input filters of the player's media requests. mediaTargetForAddress turns a user-given
 * address into what the player opens, or refuses it. sanitizedHeaderFields rewrites or drops
 * request header lines. Address cases run as a parameterised suite named after each address, with
 * a nullptr expectation meaning refusal.
 */
#include "player/media_request.h"
#include "support/param_names.h"

#include <gtest/gtest.h>

namespace kivelo {
namespace {

struct AddressCase
{
    const char *address;
    const char *expected; // nullptr: refused
};

// Lets gtest show a case as its quoted address in failure messages.
void PrintTo(const AddressCase &c, std::ostream *os)
{
    *os << (c.address ? ::testing::PrintToString(std::string(c.address)) : "null");
}

class MediaTargetTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(MediaTargetTest, AcceptsOnlyNetworkStreamsAndLocalFiles)
{
    const AddressCase &c = GetParam();
    const std::optional<QString> target = mediaTargetForAddress(QString::fromUtf8(c.address));
    if (!c.expected) {
        // The streamed message runs only when the assertion fails, so target is dereferenced only
        // when it holds a value.
        EXPECT_FALSE(target.has_value()) << "accepted: " << target->toStdString();
        return;
    }
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->toStdString(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, MediaTargetTest,
    ::testing::Values(
        AddressCase{"https://cdn.example.com/v/movie.mp4?token=a%20b",
                    "https://cdn.example.com/v/movie.mp4?token=a%20b"},
        AddressCase{"http://127.0.0.1:8080/stream/1", "http://127.0.0.1:8080/stream/1"},
        AddressCase{"  HTTPS://Example.com/a.m3u8  ", "https://example.com/a.m3u8"},
        AddressCase{"file:///home/u/Downloads/My%20Movie.mp4", "/home/u/Downloads/My Movie.mp4"},
        AddressCase{"/home/u/Downloads/film.mp4", "/home/u/Downloads/film.mp4"},
        // Engine protocols that would run filters, read descriptors or devices.
        AddressCase{"av://lavfi:testsrc", nullptr}, AddressCase{"lavfi://testsrc", nullptr},
        AddressCase{"fd://0", nullptr}, AddressCase{"memory://hello", nullptr},
        AddressCase{"ytdl://abc", nullptr}, AddressCase{"ftp://example.com/a.mp4", nullptr},
        // A raw line break must not reach the request line.
        AddressCase{"http://example.com/a\r\nX-Injected: 1", nullptr},
        AddressCase{"http:///no-host", nullptr}, AddressCase{"movie.mp4", nullptr},
        AddressCase{"-flag", nullptr}, AddressCase{"", nullptr}, AddressCase{"   ", nullptr}),
    test::nameBy(&AddressCase::address));

// Kept lines are rewritten as "Name: value" with one space after the colon and the value trimmed.
// For example, "Connection:   keep-alive  " becomes "Connection: keep-alive". Lines with CR, LF or
// NUL, a space in the name, an empty name or no colon are dropped. An empty value and a tab inside
// a value are kept, and order is preserved.
TEST(SanitizedHeaderFieldsTest, KeepsWellFormedLinesInOrderAndDropsTheRest)
{
    const QStringList input = {
        QStringLiteral("User-Agent: Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 "
                       "(KHTML, like Gecko)"),
        QStringLiteral("Accept:*/*"),
        QStringLiteral("Connection:   keep-alive  "),
        QStringLiteral("X-Evil: a\r\nX-Injected: yes"),
        QStringLiteral("X-Bare-Cr: a\rb"),
        QStringLiteral("X-Nul: a") + QChar(0) + QStringLiteral("b"),
        QStringLiteral("Bad Name: value"),
        QStringLiteral(": no name"),
        QStringLiteral("no colon at all"),
        QStringLiteral("X-Empty:"),
        QStringLiteral("X-Tab: a\tb"),
    };
    const QStringList expected = {
        QStringLiteral("User-Agent: Mozilla/5.0 (Linux; Android 13) AppleWebKit/537.36 "
                       "(KHTML, like Gecko)"),
        QStringLiteral("Accept: */*"),
        QStringLiteral("Connection: keep-alive"),
        QStringLiteral("X-Empty: "),
        QStringLiteral("X-Tab: a\tb"),
    };
    EXPECT_EQ(sanitizedHeaderFields(input), expected);
    EXPECT_TRUE(sanitizedHeaderFields({}).isEmpty());
}

} // namespace
} // namespace kivelo
