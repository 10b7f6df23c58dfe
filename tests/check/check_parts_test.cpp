// The check's pieces that can be tested on their own: the files written for
// the tool, the payload, names, counting and the registered test.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "check/json_text.hpp"
#include "check/race/stream_hook_race.hpp"
#include "check/sandbox_home.hpp"
#include "check/tool_calls.hpp"
#include "check/tool_contract.hpp"
#include "harness/internal/text/json_string.hpp"
#include "harness/registry.hpp"
#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "platform/this_process.hpp"

namespace {

// Each row must equal the expected text exactly and also parse, so a mistake in the expected
// string that broke the JSON would be caught too. The path goes in twice, the second time followed
// by " live".
TEST(SettingsJson, FillsTheTemplateWithForwardSlashesAndStaysValidJson) {
    struct Case {
        std::string_view tool_path;
        std::string_view expected;
    };
    // The second row shows the slash rule: C:\tools\nelk.exe becomes C:/tools/nelk.exe, which
    // needs no JSON escaping. The third keeps the quote in the path and expects it as \" in both
    // places.
    const Case cases[] = {
        {"/usr/bin/nelk", R"({"env":{"NELK":"/usr/bin/nelk","LIVE":"/usr/bin/nelk live"},"hooks":{}})"},
        {R"(C:\tools\nelk.exe)", R"({"env":{"NELK":"C:/tools/nelk.exe","LIVE":"C:/tools/nelk.exe live"},"hooks":{}})"},
        // A quote would break the document unless escaped.
        {R"(/opt/we"ird/nelk)", R"({"env":{"NELK":"/opt/we\"ird/nelk","LIVE":"/opt/we\"ird/nelk live"},"hooks":{}})"},
    };
    for (const Case& c : cases) {
        const std::string text = check::settings_json(c.tool_path);
        EXPECT_EQ(text, c.expected) << c.tool_path;
        EXPECT_TRUE(nlohmann::json::accept(text)) << text;
    }
}

TEST(HookPayload, OrdinaryIdGivesTheTemplateAndAnyIdGivesValidJson) {
    EXPECT_EQ(check::hook_payload("sess-1-2"), R"({"session_id":"sess-1-2"})");
    // A quote, a backslash and a newline each need escaping inside a JSON string. The payload is
    // parsed back rather than compared as text, so any valid escaping passes as long as the id
    // comes out unchanged.
    const std::string awkward = "a\"b\\c\nd";
    const auto parsed = nlohmann::json::parse(check::hook_payload(awkward));
    EXPECT_EQ(parsed.at("session_id").get<std::string>(), awkward);
}

// The JSON strings the check writes for the tool hold the bytes that the
// harness's own JSON escaping gives, text that is not UTF-8 among them.
TEST(JsonStringInside, EscapesAsTheHarnessReportsDo) {
    // The control-character row gives its length, 11, because a view made from the bare literal
    // would stop at the leading NUL and be empty. The invalid row holds stray continuation bytes,
    // an overlong form, cut-off sequences, a surrogate, a value above U+10FFFF and the byte 0xFF.
    const std::string_view cases[] = {
        "plain/path with spaces",
        "quote \" and backslash \\",
        std::string_view("\0\x01\b\t\n\x0b\f\r\x1b\x1f\x7f", 11),
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
        "\x80 \xbf \xc0\xaf \xc3 \xe2\x82 \xed\xa0\x80 \xf4\x90\x80\x80 \xff",
        "",
    };
    for (std::string_view text : cases) {
        EXPECT_EQ(check::json_string_inside(text), harness::json_text_escaped(text)) << harness::json_text_escaped(text);
    }
}

TEST(UniqueName, IsPrefixProcessIdAndWallClockNanos) {
    const std::string first = check::unique_name("body");
    const std::string pid_part = "body_" + std::to_string(platform::current_process_id()) + "_";
    ASSERT_TRUE(first.starts_with(pid_part)) << first;
    // What follows the process id must be a plain decimal number: not empty, no padding zero in
    // front, and digits only.
    const std::string nanos = first.substr(pid_part.size());
    ASSERT_FALSE(nanos.empty());
    EXPECT_NE(nanos.front(), '0');
    EXPECT_EQ(nanos.find_first_not_of("0123456789"), std::string::npos) << nanos;

    // Once the wall clock has passed the first name's reading, the next name
    // differs.
    platform::uint128 first_nanos = 0;
    // Rebuilds the clock reading from its digits, "17" giving 1 * 10 + 7. The loop below needs it,
    // since two names made on the same clock reading would be equal.
    for (char digit : nanos) first_nanos = first_nanos * 10 + static_cast<unsigned>(digit - '0');
    while (platform::wall_clock_nanos() <= first_nanos) std::this_thread::yield();
    EXPECT_NE(check::unique_name("body"), first);
}

TEST(CountOccurrences, CountsEveryMatchWithoutOverlap) {
    struct Case {
        std::string_view text;
        std::size_t expected;
    };
    const std::string_view token = "RACE_TOKEN_body_1_2";
    // The row with three matches has two tokens directly joined, with letters around them and a
    // third after a newline, so neither word nor line boundaries may matter. The last row lacks
    // only the token's final character and counts as 0.
    const Case cases[] = {
        {"", 0},
        {"nothing here\n", 0},
        {"message from racesender: RACE_TOKEN_body_1_2\n", 1},
        {"RACE_TOKEN_body_1_2 RACE_TOKEN_body_1_2\n", 2},
        {"xRACE_TOKEN_body_1_2RACE_TOKEN_body_1_2y\nRACE_TOKEN_body_1_2", 3},
        {"RACE_TOKEN_body_1_", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(check::count_occurrences(c.text, token), c.expected) << c.text;
}

TEST(SandboxHome, HoldsTheTwoFilesAndIsRemovedWithItsHandle) {
    // Declared outside the block so that the path can still be looked up once the handle is gone.
    std::string path;
    {
        check::SandboxHome home = check::create_sandbox_home();
        path = home.path();
        const std::string claude = platform::join_path(path, ".claude");
        auto settings = platform::read_file(platform::join_path(claude, "settings.json"));
        ASSERT_TRUE(settings.ok());
        EXPECT_EQ(settings.value(), check::settings_json(check::tool_path));
        auto ids = platform::read_file(platform::join_path(claude, "LIVE_AGENT_IDS.json"));
        ASSERT_TRUE(ids.ok());
        EXPECT_EQ(ids.value(), R"({"ids":[],"last_used":""})");
        EXPECT_EQ(ids.value().size(), 25u);
        // A new home starts without this entry; only what the check writes itself is there.
        EXPECT_FALSE(platform::path_exists(platform::join_path(path, ".qev")));

        // Made while the first home still exists, so the two must not share a directory.
        check::SandboxHome other = check::create_sandbox_home();
        EXPECT_NE(other.path(), path);
    }
    EXPECT_FALSE(platform::path_exists(path));
}

// The check's test as the harness's table holds it: the one test there.
const harness::TestDescriptor& check_descriptor() {
    const auto table = harness::static_test_table();
    // Throws because the ASSERT macros return void and cannot be used in a function that returns a
    // value; the test framework reports the exception as a failure of the calling test.
    if (table.size() != 1) throw std::runtime_error(std::to_string(table.size()) + " tests registered, not 1");
    return table.front()->descriptor;
}

// Lines and columns count from 1 and end_col is one past the name. The name has 42 characters, so
// a start_col of 7 goes with an end_col of 49 and is read as substr(6, 42).
TEST(Descriptor, PositionsPointAtTheTestNameInTheRealSource) {
    const harness::TestDescriptor& d = check_descriptor();
    EXPECT_EQ(d.name, "stream_and_hook_check_deliver_exactly_once");
    EXPECT_FALSE(d.ignore);
    EXPECT_FALSE(d.ignore_message.has_value());
    EXPECT_FALSE(d.should_panic.expects_failure());
    EXPECT_EQ(d.test_type, harness::TestType::Integration);
    EXPECT_EQ(platform::join_path("race", "stream_hook_race.cpp"), d.source_path);

    auto source = platform::read_file(CHECK_TEST_SOURCE);
    ASSERT_TRUE(source.ok()) << platform::describe(source.error());
    std::string_view text = source.value();
    for (std::size_t line = 1; line < d.start_line; ++line) text.remove_prefix(text.find('\n') + 1);
    const std::string_view line_text = text.substr(0, text.find('\n'));
    EXPECT_EQ(d.end_line, d.start_line);
    EXPECT_EQ(d.end_col - d.start_col, d.name.size());
    // Stops the test before substr, which throws when its start lies beyond the end of the line.
    ASSERT_GE(line_text.size(), d.end_col - 1);
    EXPECT_EQ(line_text.substr(d.start_col - 1, d.name.size()), d.name) << line_text;
}

}  // namespace
