// The real check, stream_hook_race, against the bundled tool: a clean run,
// its listing, and a run with a fault injected into the tool, whose failure
// report must come out in the failures section.
#include <algorithm>
#include <string_view>

#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"
#include "tests/support/require.hpp"

namespace {

using e2e::RunCase;

const std::string check_program = CHECK_PROGRAM_PATH;
const std::string test_name = "stream_and_hook_check_deliver_exactly_once";

// "file:line:column" of the check that raises `message`, as the failure
// report shows it: looked up in the check's source, which is not ours to
// keep still. The column is the one the compiler records for a call, that
// of its opening parenthesis.
std::string position_of_check(std::string_view call, std::string_view message) {
    auto source = platform::read_file(CHECK_TEST_SOURCE);
    if (!source.ok()) {
        ADD_FAILURE() << "cannot read the check's source";
        return "";
    }
    const std::string& text = source.value();
    const std::size_t at = text.find(std::string("\"") + std::string(message) + "\"");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no check with the message " << message;
        return "";
    }
    const std::size_t line_start = text.rfind('\n', at) + 1;  // npos + 1 is 0: the first line
    const std::size_t paren = text.find(std::string(call) + "(", line_start) + call.size();
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + at, '\n'));
    return std::string(CHECK_TEST_SOURCE_RECORDED) + ":" + std::to_string(line) + ":" +
           std::to_string(paren - line_start + 1);
}

TEST(CheckExecutable, PassesAgainstTheBundledTool) {
    e2e::expect_run(check_program,
                    {"", {}, {}, 0,
                     "\nrunning 1 test\ntest " + test_name + " ... ok\n" + e2e::sample::summary(true, 1, 0, 0, 0, 0)});
}

// The tool's settings in the test process, any of which would fail the run
// that inherited it (a malformed late acknowledgement makes every call of
// the tool refuse to run): they stay out of a clean run.
TEST(CheckExecutable, PassesWhateverSettingsOfTheToolTheTestProcessHolds) {
    const e2e::EnvList settings = {{"NELK_FAULT", "both"}, {"NELK_LATE_ACK_ONE_IN", "0"}, {"NELK_LATE_ACK_MS", "0"}};
    for (const auto& [name, value] : settings) test_support::require(platform::set_env(name, value), "set " + name);
    const e2e::ProgramRun run = e2e::clean_run(check_program, {});
    for (const auto& [name, value] : settings) test_support::require(platform::unset_env(name), "unset " + name);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
}

TEST(CheckExecutable, ListsItsOneTest) {
    e2e::expect_run(check_program, {"", {"--list"}, {}, 0, test_name + ": test\n\n1 test, 0 benchmarks\n"});
}

// The position is relative to the project's root, so the report reads the
// same whichever directories the executable was built in.
TEST(CheckExecutable, ShowsTheFailureOfAMisbehavingTool) {
    const std::string message = "hook-check must always exit 0";
    const e2e::EnvList env{{"NELK_FAULT", "hook_exit1"}};
    const e2e::ProgramRun run = e2e::clean_run(check_program, {}, env);
    e2e::expect_matches(
        run, {"", {}, env, 101,
              "\nrunning 1 test\ntest " + test_name + " ... FAILED\n\nfailures:\n\n---- " + test_name +
                  " stdout ----\n" +
                  e2e::sample::failure_report(test_name, position_of_check("harness::assert_eq", message),
                                              "assertion `left == right` failed: " + message +
                                                  "\n  left: 1\n right: 0",
                                              true) +
                  "\n\nfailures:\n    " + test_name + "\n" + e2e::sample::summary(false, 0, 1, 0, 0, 0)});
    EXPECT_NE(run.out.find(") panicked at check/tests/stream_hook_race.cpp:"), std::string::npos) << run.out;
    for (const std::string_view directory : {BUILD_SOURCE_DIR, BUILD_BINARY_DIR}) {
        EXPECT_EQ(run.out.find(directory), std::string::npos) << directory;
        EXPECT_EQ(run.err.find(directory), std::string::npos) << directory;
    }
}

}  // namespace
