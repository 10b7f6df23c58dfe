// How each way out of the program ends: the help screen, option errors,
// and a malformed TEST_THREADS, a failure of the harness on the main
// thread. (A passing run ends with 0 and a failing one with 101 in the
// other tables.)
#include "harness/internal/cli/help.hpp"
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
    const e2e::ProgramRun run = e2e::run_program(program, {"pass_simple"}, {{"TEST_THREADS", "two"}});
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

// With BACKTRACE set, every failure's report carries a backtrace, whose
// frames are described with the debugging information: on workers of 64
// KiB that once ended the whole run by SIGSEGV, now each failure is
// reported and the run ends as it does without BACKTRACE.
TEST(SampleExitWithBacktrace, SmallStacksStillReportEveryFailure) {
    const e2e::ProgramRun run =
        e2e::run_program(program, {"--test-threads", "1"}, {{"MIN_STACK", "65536"}, {"BACKTRACE", "1"}});
    EXPECT_EQ(run.status, 101) << run.err;
    const std::string out = e2e::mask_run_figures(run.out);
    EXPECT_TRUE(out.ends_with(e2e::sample::summary(false, 9, 5, 2, 0, 0))) << out;
    EXPECT_NE(out.find("stack backtrace:\n"), std::string::npos) << out;
}

}  // namespace
