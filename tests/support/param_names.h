#pragma once

// Names for the cases of parameterised tests, so a failure or a
// --gtest_filter names the case by what it is rather than by its index (and
// --gtest_list_tests shows no raw bytes of a struct).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace kivelo::test {

/// A test name made from a case's text: ASCII letters and digits kept, each
/// run of anything else one "_", none at either end. A text without letters
/// or digits gives "Empty" (nothing at all), "Blank" (something) or "Null"
/// (no text).
inline std::string testNameOf(const char *text)
{
    if (!text)
        return "Null";
    std::string name;
    bool gap = false;
    for (const unsigned char c : std::string_view(text)) {
        const bool kept =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += static_cast<char>(c);
    }
    if (name.empty())
        return *text ? "Blank" : "Empty";
    return name;
}

/// A name generator for INSTANTIATE_TEST_SUITE_P that names each case by one
/// of its text members, e.g. `test::nameBy(&AddressCase::address)`. Two cases
/// that give the same name make GoogleTest refuse the suite at start.
template <typename Case> auto nameBy(const char *Case::*member)
{
    return [member](const ::testing::TestParamInfo<Case> &info) {
        return testNameOf(info.param.*member);
    };
}

} // namespace kivelo::test
