// How each way out of the program ends: the help screen, option errors,
// and a malformed variable, a failure of the harness on the main thread.
// (A passing run ends with 0 and a failing one with 101 in the other
// tables.)
#include <regex>

#include "harness/internal/cli/help.hpp"
#include "harness/internal/failure/backtrace_text.hpp"
#include "masking.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

using e2e::RunCase;
using e2e::sample::program;

class SampleExit : public ::testing::TestWithParam<RunCase> {};

TEST_P(SampleExit, PrintsEveryByte) { e2e::expect_run(program, GetParam()); }

// The help screen names the program as it was started.
const std::string help = harness::render_help(program);

INSTANTIATE_TEST_SUITE_P(
    Exits, SampleExit,
    ::testing::Values(
        RunCase{"help", {"--help"}, {}, 0, help},
        RunCase{"help_before_value_checks", {"-h", "--format=xml", "pass_"}, {}, 0, help},
        RunCase{"unknown_option", {"--bogus", "pass_"}, {}, 101, "", "error: Unrecognized option: 'bogus'\n"},
        RunCase{"zero_threads", {"--test-threads", "0"}, {}, 101, "", "error: argument for --test-threads must not be 0\n"},
        RunCase{"unstable_option_locked", {"--shuffle"}, {}, 101, "",
                "error: The \"shuffle\" flag is only accepted on the nightly compiler with -Z unstable-options\n"}),
    e2e::case_name);

// The failure report's position is inside the harness, so only its shape
// is checked; the rest is compared whole.
TEST(SampleExitOnMainThread, MalformedThreadCountStopsBeforeAnyReport) {
    const e2e::ProgramRun run = e2e::clean_run(program, {"pass_simple"}, {{"TEST_THREADS", "two"}});
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    const std::string err = e2e::mask_run_figures(run.err);
    const std::string head = "\nthread 'main' (TID) panicked at ";
    const std::string tail = ":\nTEST_THREADS is `two`, should be a positive integer.\n" +
                             std::string(e2e::sample::backtrace_note);
    ASSERT_TRUE(err.starts_with(head) && err.ends_with(tail)) << err;
    const std::string position = err.substr(head.size(), err.size() - head.size() - tail.size());
    EXPECT_EQ(position.find('\n'), std::string::npos) << position;
}

// A variable the program cannot go on with: the failure report of the main
// thread, naming the place in the harness that found the value, is all that
// is written, whatever the run would have written after it.
struct FatalCase {
    const char* label;
    std::vector<std::string> args;
    e2e::EnvList env;
    std::string found_in;
    std::string message;
    std::string tail = std::string(e2e::sample::backtrace_note);
};

void PrintTo(const FatalCase& row, std::ostream* out) { *out << row.label; }

class SampleFatalSetting : public ::testing::TestWithParam<FatalCase> {};

// The line and column move with every change of the harness's source.
std::string mask_position(const std::string& err) {
    static const std::regex position("( panicked at [^\\n]*):[0-9]+:[0-9]+:\\n");
    return std::regex_replace(err, position, "$1:LINE:COLUMN:\n");
}

TEST_P(SampleFatalSetting, WritesOnlyTheFailureReportOfTheMainThread) {
    const FatalCase& row = GetParam();
    const e2e::ProgramRun run = e2e::clean_run(program, row.args, row.env);
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(mask_position(e2e::mask_run_figures(run.err)),
              "\nthread 'main' (TID) panicked at " + row.found_in + ":LINE:COLUMN:\n" + row.message + "\n" + row.tail);
}

const std::string option_settings_source = "harness/internal/cli/option_settings.cpp";
const std::string threshold_source = "harness/internal/cli/time_limit_variables.cpp";
const std::string no_comma =
    "Duration variable TEST_TIME_UNIT expected to have 2 numbers separated by comma, but got 500";

INSTANTIATE_TEST_SUITE_P(
    Variables, SampleFatalSetting,
    ::testing::Values(
        FatalCase{"thread_count_word", {"pass_simple"}, {{"TEST_THREADS", "two"}}, option_settings_source,
                  "TEST_THREADS is `two`, should be a positive integer."},
        FatalCase{"thread_count_zero_before_json_lines",
                  {"-Zunstable-options", "--format", "json"},
                  {e2e::unlocked, {"TEST_THREADS", "0"}},
                  option_settings_source,
                  "TEST_THREADS is `0`, should be a positive integer."},
        FatalCase{"shuffle_seed_before_listing",
                  {"-Zunstable-options", "--list"},
                  {e2e::unlocked, {"TEST_SHUFFLE_SEED", "12ab"}},
                  option_settings_source,
                  "TEST_SHUFFLE_SEED is `12ab`, should be a number."},
        FatalCase{"threshold_before_junit_document",
                  {"-Zunstable-options", "--report-time", "--format", "junit"},
                  {e2e::unlocked, {"TEST_TIME_UNIT", "500"}},
                  threshold_source,
                  no_comma},
        FatalCase{"threshold_with_space",
                  {"-Zunstable-options", "--ensure-time"},
                  {e2e::unlocked, {"TEST_TIME_INTEGRATION", "500, 2000"}},
                  threshold_source,
                  "Duration value in variable TEST_TIME_INTEGRATION is expected to be a number, but got  2000"},
        // The short backtrace leaves out every frame of the harness, so it
        // is empty here.
        FatalCase{"short_backtrace",
                  {"pass_simple"},
                  {{"TEST_THREADS", "two"}, {"BACKTRACE", "1"}},
                  option_settings_source,
                  "TEST_THREADS is `two`, should be a positive integer.",
                  "stack backtrace:\n" + std::string(harness::short_backtrace_note)}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.label); });

// With BACKTRACE set, every failure's report carries a backtrace, whose
// frames are described with the debugging information: on workers of 64
// KiB that once ended the whole run by SIGSEGV, now each failure is
// reported and the run ends as it does without BACKTRACE.
TEST(SampleExitWithBacktrace, SmallStacksStillReportEveryFailure) {
    const e2e::ProgramRun run =
        e2e::clean_run(program, {"--test-threads", "1"}, {{"MIN_STACK", "65536"}, {"BACKTRACE", "1"}});
    EXPECT_EQ(run.status, 101) << run.err;
    const std::string out = e2e::mask_run_figures(run.out);
    EXPECT_TRUE(out.ends_with(e2e::sample::summary(false, 9, 5, 2, 0, 0))) << out;
    EXPECT_NE(out.find("stack backtrace:\n"), std::string::npos) << out;
}

}  // namespace
