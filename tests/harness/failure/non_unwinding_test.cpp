// Failures that cannot be carried back end the process: a failure raised
// while another is being unwound, and std::terminate. Seen from outside,
// in a child: its status, its standard output (the captured bytes, put
// out by the capture guard) and its standard error (the report and the
// aborting line).
#include <gtest/gtest.h>

#include <string>

#include "child.hpp"
#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/failure/non_unwinding.hpp"

namespace report_capture_test {
namespace {

// The platform's fail-fast end as platform::Child reports it: death by
// SIGABRT on Linux (no exit code: -1), 0xC0000409 read as a signed 32-bit
// number on Windows. Set by the build for the target.
constexpr int fail_fast_status = FAIL_FAST_STATUS;

const std::vector<std::pair<std::string, std::string>> backtrace_unset = {{unset_backtrace_variable, "1"}};

// "id=<n>\n" at the start of text: the child's thread id, and the rest.
std::pair<std::string, std::string> split_id(const std::string& text) {
    if (text.rfind("id=", 0) != 0) return {"<no id>", text};
    std::size_t end = text.find('\n');
    return {text.substr(3, end - 3), text.substr(end + 1)};
}

bool starts_with(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

TEST(NonUnwinding, FailureDuringCleanUpWithCaptureShowsCapturedOutputThenReportsAndAborts) {
    ProgramRun run = run_in_child_mode("unwinding-captured", backtrace_unset);
    EXPECT_EQ(run.status, fail_fast_status);

    // stdout: what the test had printed, with the first failure's report,
    // which went into the buffer where it was raised.
    auto [id, captured] = split_id(run.out);
    EXPECT_EQ(captured,
              expected_report("main", id, first_site, "first failure") + std::string(harness::backtrace_note));

    // stderr: the second failure's report with a full backtrace (the
    // thread was handling the first), then the aborting line.
    const std::string report = expected_report("main", id, cleanup_site, "failed during clean-up");
    EXPECT_TRUE(starts_with(run.err, report + "stack backtrace:\n")) << run.err;
    EXPECT_TRUE(run.err.ends_with(harness::non_unwinding_line)) << run.err;
    EXPECT_GE(frames_of(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.err.find("note:"), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find("not reached"), std::string::npos);
}

TEST(NonUnwinding, FailureDuringCleanUpWithoutCaptureHasEverythingOnStandardError) {
    ProgramRun run = run_in_child_mode("unwinding-uncaptured", backtrace_unset);
    EXPECT_EQ(run.status, fail_fast_status);
    auto [id, rest] = split_id(run.out);
    EXPECT_EQ(rest, "");
    const std::string first =
        expected_report("main", id, first_site, "first failure") + std::string(harness::backtrace_note);
    const std::string second = expected_report("main", id, cleanup_site, "failed during clean-up");
    EXPECT_TRUE(starts_with(run.err, first + second + "stack backtrace:\n")) << run.err;
    EXPECT_TRUE(run.err.ends_with(harness::non_unwinding_line)) << run.err;
}

TEST(NonUnwinding, ExceptionLeavingANoexceptFunctionOnAHelperThreadEndsTheProcess) {
    ProgramRun run = run_in_child_mode("terminate-on-thread", backtrace_unset);
    EXPECT_EQ(run.status, fail_fast_status);
    // The test's and its helper's output, put out by the capture guard.
    ASSERT_TRUE(starts_with(run.out, "main output\n")) << run.out;
    auto [id, rest] = split_id(run.out.substr(std::string("main output\n").size()));
    EXPECT_EQ(rest, "");
    EXPECT_EQ(run.err, expected_report("terminating_thread", id, "<unknown>", "escaped a noexcept function") +
                           std::string(harness::backtrace_note) + std::string(harness::non_unwinding_line));
}

TEST(NonUnwinding, ShortBacktraceOfATerminateStartsAtTheThrowingFunction) {
    ProgramRun run = run_in_child_mode("terminate-on-thread", {{"BACKTRACE", "1"}});
    EXPECT_EQ(run.status, fail_fast_status);
    auto [id, rest] = split_id(run.out.substr(std::string("main output\n").size()));
    // The C++ runtime's search for a handler is left out, as is the harness
    // below the thread's body.
    const std::string report = expected_report("terminating_thread", id, "<unknown>", "escaped a noexcept function");
    EXPECT_TRUE(starts_with(run.err, report + "stack backtrace:\n   0: report_capture_test::(anonymous namespace)::"
                                              "throws_foreign()\n"))
        << run.err;
    EXPECT_NE(run.err.find("\n   1: report_capture_test::(anonymous namespace)::throws_through_noexcept()\n"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(run.err.ends_with(std::string(harness::short_backtrace_note) + std::string(harness::non_unwinding_line)))
        << run.err;
    EXPECT_EQ(run.err.find("harness::"), std::string::npos) << run.err;
}

TEST(NonUnwinding, TerminateWithoutAnExceptionIsReportedToo) {
    ProgramRun run = run_in_child_mode("terminate-without-exception", backtrace_unset);
    EXPECT_EQ(run.status, fail_fast_status);
    auto [id, rest] = split_id(run.err);
    EXPECT_EQ(rest, expected_report("main", id, "<unknown>", "std::terminate was called without an active exception") +
                        std::string(harness::backtrace_note) + std::string(harness::non_unwinding_line));
}

TEST(NonUnwinding, NoReportLineFollowsWhatTheCaptureGuardPutOut) {
    ProgramRun run = run_in_child_mode("report-after-guard");
    EXPECT_EQ(run.out, "dumped by the guard\n");
    EXPECT_EQ(run.status, harness::failure_exit_status);
}

}  // namespace
}  // namespace report_capture_test
