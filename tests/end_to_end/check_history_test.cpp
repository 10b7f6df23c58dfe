// The check's history (CHECK_TRACE=1), read from the real executable: the
// lines a run writes into the test's captured output, above the failure's
// report, and what they tell of the tool: here the bundled tool made to
// end at once, or to refuse a call. Off, the output is what it always was.
#include <algorithm>
#include <regex>
#include <string_view>
#include <vector>

#include "masking.hpp"
#include "platform/fs.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/markdown.hpp"

namespace {

const std::string check_program = CHECK_PROGRAM_PATH;
const std::string test_name = "stream_and_hook_check_deliver_exactly_once";

// A history with what differs from run to run, and between the targets,
// put in fixed words: each line's time, the tool's path, process ids, the
// run's unique names, the sandbox home's path and the path separator.
std::string masked(const std::string& history) {
    std::string text = std::regex_replace(history, std::regex(R"((^|\n) *[0-9]+\.[0-9]{3} s  )"), "$1<time>  ");
    text = std::regex_replace(text, std::regex(R"(\(read at [0-9]+\.[0-9]{3} s\))"), "(read at <time>)");
    text = std::regex_replace(text, std::regex(R"(the tool is [^\n]*)"), "the tool is <tool>");
    text = std::regex_replace(text, std::regex(R"(process [0-9]+)"), "process <pid>");
    text = std::regex_replace(text, std::regex(R"((stream_hook_race|RACE_TOKEN_body)_[0-9]+_[0-9]+)"), "$1_<unique>");
    text = std::regex_replace(text, std::regex(R"(sess-[0-9]+-[0-9]+)"), "<session>");
    text = std::regex_replace(text, std::regex(R"([^ \n]*stream_hook_race-[^\\/; \n]+)"), "<home>");
    // Paths in the home: up to the end of the word, separators as on POSIX.
    for (std::size_t at = text.find("<home>"); at != std::string::npos; at = text.find("<home>", at + 1)) {
        for (std::size_t i = at; i < text.size() && text[i] != ' ' && text[i] != ';' && text[i] != '\n'; ++i) {
            if (text[i] == '\\') text[i] = '/';
        }
    }
    return text;
}

// What the test printed before its failure report (or, passing, all it
// printed): the history.
std::string history_of(const e2e::ProgramRun& run) {
    const std::string opening = "---- " + test_name + " stdout ----\n";
    const std::size_t start = run.out.find(opening);
    if (start == std::string::npos) return "";
    const std::size_t from = start + opening.size();
    const std::size_t report = run.out.find("\nthread '" + test_name + "'", from);
    if (report != std::string::npos) return run.out.substr(from, report - from);
    const std::size_t end = run.out.find("\n\n", from);
    return run.out.substr(from, end == std::string::npos ? std::string::npos : end + 1 - from);
}

struct HistoryCase {
    const char* label;
    e2e::EnvList env;
    std::vector<std::string> args;
    std::int32_t status;
    // Lines of the masked history, in this order, each as the start of a
    // line.
    std::vector<std::string> lines;
    std::string failure = {};  // the start of the failure's message
};

void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.label; }

const std::string listener_started =
    "<time>  listener started, process <pid>: poll stream_hook_race_<unique> listen --setup --pulse-interval 10";
const std::string looked_for =
    "<time>  info.json looked for at <home>/.qev/nelkery/stream_hook_race_<unique>/info.json; the listener ";

class CheckHistory : public ::testing::TestWithParam<HistoryCase> {};

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

TEST_P(CheckHistory, TellsWhatTheCheckSaw) {
    const HistoryCase& c = GetParam();
    const e2e::ProgramRun run = e2e::clean_run(check_program, c.args, c.env);
    EXPECT_EQ(run.status, c.status) << run.out << run.err;
    const std::vector<std::string> history = lines_of(masked(history_of(run)));
    auto next = history.begin();
    for (const std::string& wanted : c.lines) {
        next = std::find_if(next, history.end(), [&](const std::string& line) { return line.starts_with(wanted); });
        ASSERT_NE(next, history.end()) << "no line \"" << wanted << "\" after the ones before, in:\n"
                                       << masked(history_of(run)) << "\n(the run's output:\n"
                                       << run.out << ")";
        ++next;
    }
    if (!c.failure.empty()) {
        const std::size_t report = run.out.find("\nthread '" + test_name + "'");
        ASSERT_NE(report, std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\n" + c.failure, report + 1), std::string::npos) << run.out;
    }
}

const std::string exited_with_2 = "has exited with status 2; its standard error:";

INSTANTIATE_TEST_SUITE_P(
    Runs, CheckHistory,
    ::testing::Values(
        // A misspelt fault ends every call of the tool at once, the
        // listener's too, before it writes its session file.
        HistoryCase{"listener_ends_at_once",
                    {{"NELK_FAULT", "bogus"}, {"CHECK_TRACE", "1"}},
                    {},
                    101,
                    {listener_started, looked_for + exited_with_2,
                     "            nelk: unknown fault \"bogus\" in NELK_FAULT"},
                    "info.json missing: "},
        HistoryCase{"listener_ends_at_once_on_a_malformed_number",
                    {{"NELK_LATE_ACK_ONE_IN", "abc"}, {"CHECK_TRACE", "yes"}},
                    {},
                    101,
                    {looked_for + exited_with_2,
                     "            nelk: NELK_LATE_ACK_ONE_IN must be a whole number from 1 to 1000000000, not \"abc\""},
                    "info.json missing: "},
        HistoryCase{"send_refused",
                    {{"NELK_FAULT", "send_fail"}, {"CHECK_TRACE", "1"}},
                    {},
                    101,
                    {looked_for + "is running", "<time>  session id \"<session>\"",
                     "<time>  send started, process <pid>: send stream_hook_race_<unique> racesender; standard input "
                     "\"RACE_TOKEN_body_<unique>\\n\"",
                     "<time>  send ended: status 3; its standard error:",
                     "            nelk: send refused (injected fault)"},
                    "assertion `left == right` failed: send must exit 0; stderr: "},
        // Where the token was found: on which line of each output, and
        // when the listener's line came.
        HistoryCase{"both_paths",
                    {{"NELK_FAULT", "both"}, {"CHECK_TRACE", "1"}},
                    {},
                    101,
                    {"<time>  token in the listener's output: line 1 (read at <time>); in hook-check's output: line 1"},
                    "assertion `left == right` failed: exactly-once invariant violated: "},
        HistoryCase{"hook_check_path_only",
                    {{"NELK_FAULT", "hook_only"}, {"CHECK_TRACE", "1"}},
                    {"--show-output"},
                    0,
                    {"<time>  token seen in hook-check's output",
                     "<time>  token in the listener's output: nowhere; in hook-check's output: line 1"}},
        // A passing run keeps its history in its captured output, which
        // --show-output prints: every step of the run, in order.
        HistoryCase{"passing_run",
                    {{"CHECK_TRACE", "1"}},
                    {"--show-output"},
                    0,
                    {"<time>  the check starts; the tool is <tool>", "<time>  sandbox home <home>", listener_started,
                     looked_for + "is running", "<time>  session id \"<session>\"", "<time>  send started",
                     "<time>  send ended: status 0; nothing on its standard error",
                     "<time>  hook-check started, process <pid>: hook-check; NELK_SESSION_ID=\"<session>\"; "
                     "standard input \"{\\\"session_id\\\":\\\"<session>\\\"}\"",
                     "<time>  hook-check ended: status 0; nothing on its standard error", "<time>  token seen in ",
                     "<time>  stop started, process <pid>: stop stream_hook_race_<unique>", "<time>  stop ended: ",
                     "<time>  listener exited: status 0",
                     "<time>  listener's output read to its end; nothing on its standard error",
                     "<time>  token in the listener's output: "}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return std::string(info.param.label); });

// The history docs/tool-contract.md shows is the one a run writes.
TEST(CheckHistoryDoc, ShowsARealHistory) {
    auto page = platform::read_file(CONTRACT_DOC_PATH);
    ASSERT_TRUE(page.ok());
    const std::string section =
        test_support::markdown_section(page.value(), "## When a step fails for no visible reason");
    std::string sample;
    for (std::string_view rest = section; !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        if (line.starts_with("    ")) sample += std::string(line.substr(4)) + "\n";
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    ASSERT_FALSE(sample.empty()) << "no history shown under the section's heading";
    const e2e::ProgramRun run =
        e2e::clean_run(check_program, {}, {{"NELK_FAULT", "bogus"}, {"CHECK_TRACE", "1"}});
    EXPECT_EQ(masked(history_of(run)), masked(sample)) << run.out;
}

// Without the history, or with CHECK_TRACE=0, a run prints what it always
// printed, byte for byte; a passing run with it on too, since a passing
// test's captured output is not shown.
TEST(CheckHistoryOff, LeavesTheOutputAsItWas) {
    const e2e::ProgramRun plain_failure = e2e::clean_run(check_program, {}, {{"NELK_FAULT", "hook_exit1"}});
    const e2e::ProgramRun zero_failure =
        e2e::clean_run(check_program, {}, {{"NELK_FAULT", "hook_exit1"}, {"CHECK_TRACE", "0"}});
    EXPECT_EQ(e2e::mask_run_figures(zero_failure.out), e2e::mask_run_figures(plain_failure.out));
    EXPECT_EQ(zero_failure.status, 101);
    EXPECT_EQ(history_of(plain_failure), "") << plain_failure.out;
    e2e::expect_run(check_program,
                    {"", {}, {{"CHECK_TRACE", "1"}}, 0,
                     "\nrunning 1 test\ntest " + test_name + " ... ok\n" + e2e::sample::summary(true, 1, 0, 0, 0, 0)});
}

}  // namespace
