// Standard output that goes away: a pipe whose reader is closed before the
// child starts, so that its first write fails however short the output, or
// one whose reader closes partway through a run. The listing and the run
// must end with the error on standard error and status 101, never with a
// death by a signal, and must not write anything twice. A standard error
// that goes away must not change how a run ends either.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "clean_run.hpp"
#include "masking.hpp"
#include "platform/child.hpp"
#include "run_case.hpp"
#include "sample_texts.hpp"

namespace {

const std::string error_prefix = "error: io error when listing tests: ";

TEST(SampleOutputError, ReaderGoneEndsListingAndRunWithStatus101) {
    // Several threads: the report's lines are held and go out together.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--list"}, std::vector<std::string>{"--test-threads", "1", "pass_"},
          std::vector<std::string>{"--test-threads", "4", "pass_"}}) {
        SCOPED_TRACE(args.back());
        platform::Command command;
        command.program = e2e::sample::program;
        command.args = args;
        command.stdin_mode = platform::Stdio::Null;
        command.stdout_mode = platform::Stdio::BrokenPipe;
        command.stderr_mode = platform::Stdio::Pipe;
        const e2e::ProgramRun run = e2e::clean_run(command);
        EXPECT_EQ(run.status, 101);
        // The rendering of the system's error differs between systems; its
        // kind does not.
        const std::string& err = run.err;
        EXPECT_TRUE(err.starts_with(error_prefix)) << err;
        EXPECT_TRUE(err.ends_with(", kind BrokenPipe)\n")) << err;
        EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
    }
}

// The error a write to a pipe whose reader has gone gets on this system, as
// the harness renders it: a program that has exited is such a reader.
std::string broken_pipe_line() {
    platform::Command command;
    command.program = e2e::sample::program;
    command.args = {"--list", "--exact", "pass_simple"};
    command.stdin_mode = platform::Stdio::Pipe;
    command.stdout_mode = platform::Stdio::Null;
    command.stderr_mode = platform::Stdio::Null;
    auto child = platform::Child::start(e2e::without_inherited_settings(command));
    if (!child.ok()) return "cannot start " + command.program;
    std::optional<platform::PipeWriter> input = child.value().take_stdin();
    (void)child.value().wait();
    auto written = input->write_all("x");
    if (written.ok()) return "a write to a pipe without a reader succeeded";
    return error_prefix + platform::describe(written.error()) + "\n";
}

// A run whose reader closes standard output after a cut, chosen in what the
// run printed: just after the first `cut_after` (empty: before anything).
// slow_sleeps_200ms holds the run until its input ends, and the input ends
// only once the reader has gone, so the run always writes again after the
// cut, whatever the timing; the first write to fail is the held test's
// result (pretty, terse, JSON) or the whole document at the end (JUnit).
struct ReaderCut {
    const char* label;
    std::vector<std::string> args;
    std::string cut_after;
};

void PrintTo(const ReaderCut& row, std::ostream* out) { *out << row.label; }

class SampleReaderGone : public ::testing::TestWithParam<ReaderCut> {};

TEST_P(SampleReaderGone, EndsWithTheErrorOnceAndAPrefixOfTheRun) {
    const ReaderCut& row = GetParam();
    std::vector<std::string> args = {"--test-threads", "1"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    // The same run read to its end: what the reader would have got.
    const e2e::ProgramRun full = e2e::clean_run(e2e::sample::program, args, {e2e::unlocked});
    ASSERT_EQ(full.status, 101) << full.err;
    ASSERT_NE(full.out.find(row.cut_after), std::string::npos) << full.out;

    platform::Command command;
    command.program = e2e::sample::program;
    command.args = args;
    command.env = {e2e::unlocked, {"SAMPLE_WAIT_FOR_STDIN_END", "1"}};
    command.stdin_mode = platform::Stdio::Pipe;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    auto started = platform::Child::start(e2e::without_inherited_settings(command));
    ASSERT_TRUE(started.ok()) << platform::describe(started.error());
    platform::Child& child = started.value();
    std::optional<platform::PipeWriter> hold = child.take_stdin();
    std::optional<platform::PipeReader> reader = child.take_stdout();

    // A byte at a time, so that the reader takes nothing past the cut. The
    // cut lies before the held test's result, so it always comes.
    std::string got;
    while (!row.cut_after.empty() && !got.ends_with(row.cut_after)) {
        char byte = 0;
        auto read = reader->read(&byte, 1);
        ASSERT_TRUE(read.ok()) << platform::describe(read.error());
        ASSERT_EQ(read.value(), 1u) << "the run ended before the cut; it printed: " << got;
        got.push_back(byte);
    }
    reader.reset();
    hold.reset();
    auto err = child.take_stderr()->read_to_end();
    auto status = child.wait();
    ASSERT_TRUE(err.ok() && status.ok());

    EXPECT_EQ(status.value(), 101) << "-1 is a death by a signal";
    EXPECT_EQ(err.value(), broken_pipe_line());
    EXPECT_TRUE(e2e::mask_run_figures(full.out).starts_with(e2e::mask_run_figures(got))) << got;
}

INSTANTIATE_TEST_SUITE_P(
    Cuts, SampleReaderGone,
    ::testing::Values(
        ReaderCut{"pretty_first_line", {}, "\nrunning 1"},
        ReaderCut{"pretty_result_line", {}, "test fail_assert_eq ... FAI"},
        ReaderCut{"pretty_held_test_name", {}, "test slow_sleeps_200ms ... "},
        ReaderCut{"terse_progress_line", {"-q"}, "ii."},
        // Inside the failure report that the event's captured output holds.
        ReaderCut{"json_failure_report",
                  {"-Z", "unstable-options", "--format", "json"},
                  "panicked at tests/suites/sample/sample_failing.cpp:13"},
        ReaderCut{"json_held_test_start",
                  {"-Z", "unstable-options", "--format", "json"},
                  "\"event\": \"started\", \"name\": \"slow_sleeps_200ms\" }\n"},
        // Nothing comes before the document, which holds the results and
        // the summary.
        ReaderCut{"junit_document", {"-Z", "unstable-options", "--format", "junit"}, ""}),
    [](const ::testing::TestParamInfo<ReaderCut>& info) { return std::string(info.param.label); });

// A failure report on standard error from the main thread (a malformed
// TEST_THREADS stops the run before it starts) while standard error is a
// pipe whose reader has gone: the process still ends with status 101 and
// writes nothing of the report.
TEST(SampleOutputError, MainThreadFailureReportToGoneReaderStillEndsWithStatus101) {
    platform::Command command;
    command.program = e2e::sample::program;
    command.args = {"pass_"};
    command.env = {{"TEST_THREADS", "two"}};
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::BrokenPipe;
    const e2e::ProgramRun run = e2e::clean_run(command);
    EXPECT_EQ(run.status, 101);
    EXPECT_EQ(run.out, "");
}

}  // namespace
