// The inside of a JSON string, byte by byte; every row must also read back
// as the input through a real JSON parser.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "harness/internal/text/json_string.hpp"

namespace {

TEST(JsonString, EscapesByTheByteTable) {
    struct Row {
        const char* what;
        std::string input;
        std::string escaped;
    };
    const Row rows[] = {
        {"empty", "", ""},
        {"quote and backslash", R"(say "a\b")", R"(say \"a\\b\")"},
        {"named controls", "\b\t\n\f\r", R"(\b\t\n\f\r)"},
        {"other controls in lowercase hex", std::string("\0\x01\x1b\x1f\x7f", 5), R"(\u0000\u0001\u001b\u001f\u007f)"},
        {"slash and non-ASCII unchanged", "a/b \xC3\xA9\xE2\x98\x83", "a/b \xC3\xA9\xE2\x98\x83"},
        {"a Windows path", R"(tests\stream_hook_race.cpp)", R"(tests\\stream_hook_race.cpp)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(harness::json_escaped(row.input), row.escaped);
        EXPECT_EQ(nlohmann::json::parse("\"" + row.escaped + "\"").get<std::string>(), row.input);
    }
}

}  // namespace
