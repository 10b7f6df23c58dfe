// The inside of a JSON string, byte by byte; every row must also read back
// as the input through a real JSON parser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "harness/internal/text/json_string.hpp"
#include "tests/support/text_cases.hpp"

namespace {

TEST(JsonString, EscapesByTheByteTable) {
    const test_support::TextCase cases[] = {
        {"empty", "", ""},
        {"quote and backslash", R"(say "a\b")", R"(say \"a\\b\")"},
        {"named controls", "\b\t\n\f\r", R"(\b\t\n\f\r)"},
        {"other controls in lowercase hex", std::string("\0\x01\x1b\x1f\x7f", 5), R"(\u0000\u0001\u001b\u001f\u007f)"},
        {"slash and non-ASCII unchanged", "a/b \xC3\xA9\xE2\x98\x83", "a/b \xC3\xA9\xE2\x98\x83"},
        {"a Windows path", R"(tests\stream_hook_race.cpp)", R"(tests\\stream_hook_race.cpp)"},
    };
    test_support::expect_each_case(cases, harness::json_escaped, [](const test_support::TextCase& each) {
        EXPECT_EQ(nlohmann::json::parse("\"" + each.expected + "\"").get<std::string>(), each.input);
    });
}

}  // namespace
