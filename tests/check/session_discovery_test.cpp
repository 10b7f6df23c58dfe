// Learning the listener's session from the info.json it wrote, with every
// way that file can be wrong.
#include <gtest/gtest.h>

#include "check/stream_listener.hpp"
#include "harness/failure.hpp"
#include "platform/fs.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

struct Case {
    const char* label;
    std::optional<std::string> content;  // absent: no file at all
    std::string expected_id;             // when the discovery succeeds
    std::string failure_prefix;          // when it fails: the whole fixed message, or "<message>: "
    std::string failure_mentions = {};
};

// Test names carry the label; the record itself prints as its label too.
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class SessionDiscovery : public ::testing::TestWithParam<Case> {};

TEST_P(SessionDiscovery, ReadsTheStringMemberOrFailsWithTheStepsMessage) {
    const Case& c = GetParam();
    const test_support::TempDir home("session-discovery-");
    const std::string name = "listener_1_2";
    const std::string path = check::session_file_path(home.path(), name);
    if (c.content) {
        std::string dir = path.substr(0, path.size() - std::string("info.json").size() - 1);
        ASSERT_TRUE(platform::create_directories(dir).ok());
        ASSERT_TRUE(platform::write_file(path, *c.content).ok());
    }

    std::optional<std::string> id;
    std::optional<std::string> failure;
    try {
        id = check::discover_session(home.path(), name);
    } catch (const harness::TestFailure& raised) {
        failure = raised.message();
    }

    if (c.failure_prefix.empty()) {
        ASSERT_FALSE(failure) << *failure;
        EXPECT_EQ(*id, c.expected_id);
    } else {
        ASSERT_TRUE(failure) << "discovered " << *id;
        // A fixed message stands alone; an error message is followed by the
        // error's rendering.
        if (c.failure_prefix.ends_with(": ")) {
            EXPECT_TRUE(failure->starts_with(c.failure_prefix)) << *failure;
        } else {
            EXPECT_EQ(*failure, c.failure_prefix);
        }
        EXPECT_NE(failure->find(c.failure_mentions), std::string::npos) << *failure;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, SessionDiscovery,
    ::testing::Values(
        Case{"plain", R"({"session_id":"sess-1"})", "sess-1", ""},
        Case{"whitespace_and_other_members", " \n{\"pid\":7, \"session_id\":\"s\\\"q\"}\r\n\t", "s\"q", ""},
        Case{"missing", std::nullopt, "", "info.json missing: ", "NotFound"},
        Case{"not_utf8", "{\"session_id\":\"\xff\"}", "", "info.json missing: ", "InvalidData"},
        Case{"byte_order_mark", "\xEF\xBB\xBF{\"session_id\":\"sess-1\"}", "", "info.json parse: ", "line 1, column 1"},
        Case{"trailing_value", R"({"session_id":"s"} {})", "", "info.json parse: ", "line 1, column"},
        Case{"empty", "", "", "info.json parse: ", "line 1, column 1"},
        Case{"number_beyond_double", R"({"session_id":"s","pid":3e23455})", "", "info.json parse: ", "3e23455"},
        Case{"number_id", R"({"session_id":42})", "", "session_id field missing"},
        Case{"null_id", R"({"session_id":null})", "", "session_id field missing"},
        Case{"no_member", R"({"session":"s"})", "", "session_id field missing"},
        Case{"top_level_array", R"([{"session_id":"s"}])", "", "session_id field missing"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
