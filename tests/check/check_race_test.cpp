// The whole check against the bundled tool: clean, and with each way the
// tool can be made to misbehave (its NELK_FAULT variable). Each run must end
// as the check promises, and as the README's fault table says it does, and
// leave no sandbox home behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

#include "check/duration_text.hpp"
#include "check/tests/stream_hook_race.hpp"
#include "harness/failure.hpp"
#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "tests/support/markdown.hpp"
#include "tests/support/require.hpp"
#include "tests/support/temp_dir.hpp"

namespace {

using namespace std::chrono_literals;

struct Case {
    const char* label;
    const char* faults;  // NELK_FAULT for the tool
    // Empty: the check passes. Otherwise the failure message starts with
    // this text (or equals it, when `exact`), and contains each of `mentions`.
    std::string failure_start = {};
    bool exact = false;
    std::vector<std::string> mentions = {};
    std::chrono::milliseconds at_least = 0ms;  // the run's documented waits
    std::string absent = {};                   // a text the message must not hold
    // Where a row shows a bound being reached, that bound made small; the
    // others as the check has them.
    check::WaitLimits limits = {};
};

const std::string verdict = "assertion `left == right` failed: exactly-once invariant violated: ";

// Sandbox homes go into a temporary directory of the test's own, so that
// one left behind is seen; the tool gets the faults through the inherited
// environment.
// Test names carry the label; the record itself prints as its label too.
void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class CheckRun : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        for (const char* name : {"TMPDIR", "TMP", "TEMP"}) {
            saved_.emplace_back(name, platform::get_env(name));
            ASSERT_TRUE(platform::set_env(name, temp_dir_.path()).ok());
        }
        saved_.emplace_back("NELK_FAULT", platform::get_env("NELK_FAULT"));
        ASSERT_TRUE(platform::set_env("NELK_FAULT", GetParam().faults).ok());
    }

    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value.is_set()) {
                (void)platform::set_env(name, value.value);
            } else {
                (void)platform::unset_env(name);
            }
        }
        auto left = platform::list_directory(temp_dir_.path());
        ASSERT_TRUE(left.ok());
        EXPECT_TRUE(left.value().empty()) << "left behind: " << left.value().front();
    }

private:
    test_support::TempDir temp_dir_{"check-race-"};
    std::vector<std::pair<std::string, platform::EnvVar>> saved_;
};

const std::vector<Case> cases = {
    Case{"well_behaved", ""},
    Case{"hook_path_only", "hook_only"},
    Case{"stream_after_stop", "after_stop", {}, false, {}, 2000ms},
    Case{"listener_ignores_stop", "ignore_stop", {}, false, {}, 12000ms},
    Case{"crlf_lines", "crlf"},
    Case{"quote_and_backslash_in_session_only", "session_quote"},
    // Without JSON escaping this id would make the payload invalid and
    // hook-check (the only path here) would deliver nothing.
    Case{"quote_and_backslash_in_session", "session_quote,hook_only"},
    Case{"both_paths", "both",
         verdict + "stream_count=1 hook_count=1 (expected total=1)\nstream stdout: \"", false,
         {"\\n\"\nhook stdout: \"", "\n  left: 2\n right: 1"}},
    Case{"neither_path", "neither",
         verdict + "stream_count=0 hook_count=0 (expected total=1)\nstream stdout: \"", false,
         {"\nhook stdout: \"\"\n  left: 0\n right: 1"}, 2000ms},
    Case{"twice_on_one_line", "twice_on_one_line",
         verdict + "stream_count=2 hook_count=0 (expected total=1)\nstream stdout: \"", false,
         {"\n  left: 2\n right: 1"}},
    // A CR before each LF is dropped from the collected lines.
    Case{"crlf_lines_in_the_verdict", "crlf,both", verdict + "stream_count=1 hook_count=1", false,
         {"\\n\"\nhook stdout: "}, 0ms, "\\r"},
    // Nothing after an invalid line reaches the collected stream, so
    // there is no verdict on it: neither a delivery missing from it
    // nor, with both, one that hook-check added.
    Case{"invalid_utf8_line", "bad_utf8",
         "listener stream not read to its end: line 1 is not UTF-8; stream_count=0 hook_count=0 so far\n"
         "stream stdout: \"\"\nhook stdout: \"\"",
         true},
    Case{"invalid_utf8_line_before_both_paths", "bad_utf8,both",
         "listener stream not read to its end: line 1 is not UTF-8; stream_count=0 hook_count=1 so far\n"
         "stream stdout: \"\"\nhook stdout: \"message from racesender: RACE_TOKEN_"},
    Case{"info_json_late", "info_late", "info.json missing: ", false, {"NotFound"}},
    Case{"info_json_never", "info_never", "info.json missing: ", false, {"NotFound"}},
    Case{"session_id_number", "session_number", "session_id field missing", true},
    Case{"info_json_array", "info_array", "session_id field missing", true},
    Case{"info_json_byte_order_mark", "info_bom", "info.json parse: ", false, {"line 1, column 1"}},
    Case{"send_exits_3", "send_fail",
         "assertion `left == right` failed: send must exit 0; stderr: nelk: send refused (injected fault)", false,
         {"\n  left: 3\n right: 0"}},
    Case{"hook_check_exits_1", "hook_exit1",
         "assertion `left == right` failed: hook-check must always exit 0\n  left: 1\n right: 0", true},
    // A call that leaves a helper behind holding its output never ends
    // while the helper lives, which here is until the check is over:
    // only the bound ends the wait. Stop's outcome does not count.
    Case{"send_output_held", "send_daemon", "send must end within 500 ms; stderr: ", true, {}, 0ms, {},
         {.send = 500ms}},
    Case{"hook_check_output_held", "hook_daemon", "hook-check must end within 500 ms; stderr: ", true, {}, 0ms,
         {}, {.hook_check = 500ms}},
    Case{"stop_output_held", "stop_daemon", {}, false, {}, 0ms, {}, {.stop = 500ms}},
    // So does the listener's stream, and a verdict needs all of it;
    // unless the part read shows a double delivery already.
    Case{"listener_output_held", "listen_daemon",
         "listener stream not read to its end: it did not end within 500 ms of the listener's end; "
         "stream_count=1 hook_count=0 so far\nstream stdout: \"message from racesender: RACE_TOKEN_",
         false, {}, 0ms, {}, {.stream_end = 500ms}},
    Case{"listener_output_held_both_paths", "listen_daemon,both",
         verdict + "stream_count=1 hook_count=1 (expected total=1)\nstream stdout: ", false,
         {"\nlistener stream not read to its end: it did not end within 500 ms of the listener's end\n  left: 2"},
         0ms, {}, {.stream_end = 500ms}},
    // A listener that logs far more to standard error than a pipe holds
    // must not be stopped by it, before its session file or later.
    Case{"listener_logs_before_its_session", "noisy_start"},
    Case{"listener_logs_before_each_message", "noisy_delivery"},
};

// The README's fault table (its "Make it fail" section): for each fault, the
// text of its "what the check says" cell.
const std::map<std::string, std::string>& readme_says() {
    static const std::map<std::string, std::string> cells = [] {
        std::map<std::string, std::string> found;
        const std::string readme = test_support::require(platform::read_file(README_PATH), "README.md");
        for (const auto& row :
             test_support::markdown_table_rows(test_support::markdown_section(readme, "## Make it fail"))) {
            const std::vector<std::string> name = test_support::markdown_code_spans(row.front());
            if (row.size() == 3 && name.size() == 1) found[name.front()] = row[2];
        }
        return found;
    }();
    return cells;
}

// Rows whose fault no single run here brings to a verdict, and the fault
// whose run shows what the check says for them: a race that the check loses
// only now and then is a double delivery when it is lost, as with both.
const std::map<std::string, std::string> readme_rows_shown_by{{"late_ack", "both"}, {"check_then_claim", "both"}};
// Rows whose fault cannot run here at all, and where it runs.
const std::map<std::string, std::string> readme_rows_run_elsewhere{
    {"kill_caller", "it kills the process that runs the check: tests/end_to_end/check_abrupt_end_test.cpp"}};

// The README rows that a run with these faults shows.
std::vector<std::string> readme_rows_of(const std::string& faults) {
    std::vector<std::string> rows;
    if (readme_says().contains(faults)) rows.push_back(faults);
    for (const auto& [row, shown_by] : readme_rows_shown_by) {
        if (shown_by == faults) rows.push_back(row);
    }
    return rows;
}

// A cell's text as the run says it, where the run had a smaller bound than
// the check's own ("within 10 s" then reads "within 500 ms").
std::string as_run(std::string text, const check::WaitLimits& limits) {
    const check::WaitLimits check_has;
    const std::pair<std::chrono::milliseconds, std::chrono::milliseconds> bounds[] = {
        {check_has.send, limits.send},
        {check_has.hook_check, limits.hook_check},
        {check_has.stop, limits.stop},
        {check_has.stream_end, limits.stream_end}};
    for (const auto& [own, used] : bounds) {
        if (own == used) continue;
        const std::string from = "within " + check::duration_text(own);
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1)) {
            text.replace(at, from.size(), "within " + check::duration_text(used));
        }
    }
    return text;
}

// What a cell says, held to how the run ended: a cell that starts with
// "passes" is a pass; in any other, each code span is a piece of the failure
// message, in order, where "…" stands for any text.
void expect_as_the_readme_says(const std::string& row, const std::optional<std::string>& failure,
                               const check::WaitLimits& limits) {
    const std::string& cell = readme_says().at(row);
    SCOPED_TRACE("the README's row " + row + ": " + cell);
    if (cell.starts_with("passes")) {
        EXPECT_FALSE(failure) << *failure;
        return;
    }
    ASSERT_TRUE(failure) << "the check passed";
    const std::vector<std::string> spans = test_support::markdown_code_spans(cell);
    EXPECT_FALSE(spans.empty()) << "the cell quotes nothing of what the check says";
    std::size_t from = 0;
    for (const std::string& span : spans) {
        const std::string text = as_run(span, limits);
        std::string_view rest = text;
        for (;;) {
            const std::size_t gap = rest.find("…");
            const std::string piece(rest.substr(0, gap));
            if (!piece.empty()) {
                const std::size_t at = failure->find(piece, from);
                ASSERT_NE(at, std::string::npos) << "\"" << piece << "\" is not in:\n" << *failure;
                from = at + piece.size();
            }
            if (gap == std::string_view::npos) break;
            rest.remove_prefix(gap + std::string_view("…").size());
        }
    }
}

TEST_P(CheckRun, EndsAsPromised) {
    const Case& c = GetParam();
    const auto started = platform::monotonic_now();
    std::optional<std::string> failure;
    try {
        check::stream_and_hook_check_deliver_exactly_once(c.limits);
    } catch (const harness::TestFailure& raised) {
        failure = raised.message();
    }
    const auto elapsed = platform::monotonic_now() - started;

    if (c.failure_start.empty()) {
        EXPECT_FALSE(failure) << *failure;
    } else if (!failure) {
        ADD_FAILURE() << "the check passed";
    } else if (c.exact) {
        EXPECT_EQ(*failure, c.failure_start);
    } else {
        EXPECT_TRUE(failure->starts_with(c.failure_start)) << *failure;
        for (const std::string& part : c.mentions) {
            EXPECT_NE(failure->find(part), std::string::npos) << part << " in " << *failure;
        }
        if (!c.absent.empty()) {
            EXPECT_EQ(failure->find(c.absent), std::string::npos) << *failure;
        }
    }
    EXPECT_GE(elapsed, c.at_least);
    for (const std::string& row : readme_rows_of(c.faults)) expect_as_the_readme_says(row, failure, c.limits);
}

// Every row of the README's fault table is held to a run of its fault, here
// or elsewhere.
TEST(CheckRunReadme, HoldsEveryFaultRowToARun) {
    ASSERT_FALSE(readme_says().empty()) << "no fault table in the README's \"Make it fail\" section";
    for (const auto& [row, cell] : readme_says()) {
        const bool run_here = std::any_of(cases.begin(), cases.end(), [&](const Case& c) { return c.faults == row; });
        EXPECT_TRUE(run_here || readme_rows_shown_by.contains(row) || readme_rows_run_elsewhere.contains(row))
            << "no run shows the README's row " << row;
    }
    for (const auto& table : {readme_rows_shown_by, readme_rows_run_elsewhere}) {
        for (const auto& [row, reason] : table) EXPECT_TRUE(readme_says().contains(row)) << "no README row " << row;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tool, CheckRun, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
