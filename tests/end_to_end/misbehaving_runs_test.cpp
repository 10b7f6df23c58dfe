// Tests that end the process behind the harness's back
// (misbehaving_tests.cpp), each run as a user would: the run never ends
// with status 0 after a test called exit, and a crash names every running
// test and shows what each printed before the process ends as the crash
// ends it. Tests that misbehave short of that: one whose thread is ended
// under it fails with what it printed and the run goes on; one that leaves
// the shared streams in a state of its own leaves it to nobody.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include "clean_run.hpp"
#include "misbehaving_texts.hpp"
#include "platform/process.hpp"
#include "run_case.hpp"

namespace {

using e2e::RunCase;
using misbehaving::exit_line;
using misbehaving::filtered_out;
using misbehaving::one_test;

const std::string program = MISBEHAVING_SUITE_PATH;

// How each crash ends the process, as platform::Child reports it, and how
// it is named: set by the build for the target.
constexpr std::int32_t access_violation_status = FAULT_STATUS;
const std::string access_violation = FAULT_NAME;
constexpr std::int32_t stack_overflow_status = OVERFLOW_STATUS;
const std::string stack_overflow = OVERFLOW_NAME;
constexpr std::int32_t abort_status = ABORT_STATUS;
const std::string abort_named = ABORT_NAME;
// How a call of _Exit is named on the target.
const std::string c99_exit = C99_EXIT_NAME;

std::string crash_line(const std::string& crash, const std::string& tests) {
    return "error: the process crashed with " + crash + " while these tests were running: " + tests + "\n";
}


// A run of the test, then thread_left_alone, on one thread.
std::string ended_thread_run(const std::string& name, const std::string& printed) {
    return "\nrunning 2 tests\ntest " + name +
           " ... FAILED\ntest thread_left_alone ... ok\n\nfailures:\n\n---- " + name + " stdout ----\n" + printed +
           "note: the test's thread was ended (pthread_exit or cancellation) before the test finished\n"
           "\nfailures:\n    " +
           name +
           "\n\ntest result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; " + filtered_out(2) +
           "; finished in X.XXs\n\n";
}

// Two passing tests run in order with --show-output, and what each printed.
std::string shown_pair_run(const std::string& first, const std::string& first_printed, const std::string& second,
                           const std::string& second_printed) {
    return "\nrunning 2 tests\ntest " + first + " ... ok\ntest " + second + " ... ok\n\nsuccesses:\n\n---- " + first +
           " stdout ----\n" + first_printed + "\n---- " + second + " stdout ----\n" + second_printed +
           "\n\nsuccesses:\n    " + first + "\n    " + second +
           "\n\ntest result: ok. 2 passed; 0 failed; 0 ignored; 0 measured; " + filtered_out(2) +
           "; finished in X.XXs\n\n";
}

class EndedProcess : public testing::TestWithParam<RunCase> {};

TEST_P(EndedProcess, SaysWhichTestsWereRunning) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, EndedProcess,
    testing::Values(
        // Status 0 asked for after a failed test: the run still fails.
        RunCase{"exit_zero_after_a_failure",
                {"--test-threads", "1", "a_fails", "b_exits_with_zero"},
                {},
                101,
                "\nrunning 2 tests\ntest a_fails ... FAILED\ntest b_exits_with_zero ... ",
                exit_line("exit(0)", "b_exits_with_zero")},
        RunCase{"exit_from_a_helper_thread",
                {"--test-threads", "1", "--exact", "exit_on_a_helper_thread"},
                {},
                101,
                one_test("exit_on_a_helper_thread"),
                exit_line("exit(3)", "exit_on_a_helper_thread")},
        // The calls that end the process without exit's handlers: status 0
        // asked for, and the run would pass with its report cut short.
        RunCase{"immediate_exit",
                {"--test-threads", "1", "--exact", "ends_by_immediate_exit"},
                {},
                101,
                one_test("ends_by_immediate_exit"),
                exit_line("_exit(0)", "ends_by_immediate_exit")},
        RunCase{"c99_exit",
                {"--test-threads", "1", "--exact", "ends_by_c99_exit"},
                {},
                101,
                one_test("ends_by_c99_exit"),
                exit_line(c99_exit + "(0)", "ends_by_c99_exit")},
        RunCase{"fault",
                {"--test-threads", "1", "--exact", "crash_on_null"},
                {},
                access_violation_status,
                one_test("crash_on_null"),
                crash_line(access_violation, "crash_on_null") +
                    "---- crash_on_null stdout ----\nabout to crash\nand on the error stream\n"},
        // The overflowing thread has no room left on its stack for the
        // report: on the test's worker, on a thread the test started, on
        // the main thread (benchmarks of a --bench run).
        RunCase{"stack_overflow",
                {"--test-threads", "1", "--exact", "crash_by_stack_overflow"},
                {},
                stack_overflow_status,
                one_test("crash_by_stack_overflow"),
                crash_line(stack_overflow, "crash_by_stack_overflow") +
                    "---- crash_by_stack_overflow stdout ----\nabout to overflow the stack\n"},
        // A worker after another (on POSIX it takes the alternate stack
        // that the one before gave back).
        RunCase{"stack_overflow_after_another_test",
                {"--test-threads", "1", "--exact", "a_fails", "crash_by_stack_overflow"},
                {},
                stack_overflow_status,
                "\nrunning 2 tests\ntest a_fails ... FAILED\ntest crash_by_stack_overflow ... ",
                crash_line(stack_overflow, "crash_by_stack_overflow") +
                    "---- crash_by_stack_overflow stdout ----\nabout to overflow the stack\n"},
        RunCase{"stack_overflow_on_a_thread_of_the_test",
                {"--test-threads", "1", "--exact", "crash_by_stack_overflow_on_its_thread"},
                {},
                stack_overflow_status,
                one_test("crash_by_stack_overflow_on_its_thread"),
                crash_line(stack_overflow, "crash_by_stack_overflow_on_its_thread") +
                    "---- crash_by_stack_overflow_on_its_thread stdout ----\nabout to overflow a thread's stack\n"},
        RunCase{"stack_overflow_on_the_main_thread",
                {"--bench", "--exact", "crash_by_stack_overflow_in_a_bench"},
                {},
                stack_overflow_status,
                "\nrunning 1 test\n",
                crash_line(stack_overflow, "crash_by_stack_overflow_in_a_bench") +
                    "---- crash_by_stack_overflow_in_a_bench stdout ----\n"
                    "about to overflow the main thread's stack\n"},
        RunCase{"abort",
                {"--test-threads", "1", "--exact", "crash_by_abort"},
                {},
                abort_status,
                one_test("crash_by_abort"),
                crash_line(abort_named, "crash_by_abort") + "---- crash_by_abort stdout ----\nabout to abort\n"},
        // Two at once: the partner has printed and still runs when the
        // other crashes.
        RunCase{"fault_beside_another_test",
                {"--test-threads", "2", "pair_"},
                {},
                access_violation_status,
                "\nrunning 2 tests\n",
                crash_line(access_violation, "pair_crashes, pair_waits") +
                    "---- pair_crashes stdout ----\ncrashing beside another test\n"
                    "---- pair_waits stdout ----\nwaiting beside a crashing test\n"},
        // Thread counts far above the tests: the room for running tests
        // goes by what can run at once, so both are still named.
        RunCase{"fault_beside_another_test_with_the_largest_thread_count",
                {"--test-threads", "18446744073709551615", "pair_"},
                {},
                access_violation_status,
                "\nrunning 2 tests\n",
                crash_line(access_violation, "pair_crashes, pair_waits") +
                    "---- pair_crashes stdout ----\ncrashing beside another test\n"
                    "---- pair_waits stdout ----\nwaiting beside a crashing test\n"},
        RunCase{"fault_beside_another_test_with_a_trillion_threads",
                {"--test-threads", "1000000000000", "pair_"},
                {},
                access_violation_status,
                "\nrunning 2 tests\n",
                crash_line(access_violation, "pair_crashes, pair_waits") +
                    "---- pair_crashes stdout ----\ncrashing beside another test\n"
                    "---- pair_waits stdout ----\nwaiting beside a crashing test\n"},
        // A thread that a test left behind crashes while another test
        // runs: named as the crashing test's, with what it printed since.
        RunCase{"fault_on_a_thread_of_an_ended_test",
                {"--test-threads", "1", "leaves_a_crashing_thread"},
                {},
                access_violation_status,
                "\nrunning 2 tests\ntest leaves_a_crashing_thread ... ok\n"
                "test leaves_a_crashing_thread_then_another_runs ... ",
                crash_line(access_violation + " on a thread of leaves_a_crashing_thread, which had ended,",
                           "leaves_a_crashing_thread_then_another_runs") +
                    "---- leaves_a_crashing_thread stdout ----\nthe thread left behind is about to crash\n"
                    "---- leaves_a_crashing_thread_then_another_runs stdout ----\n"
                    "running when the thread left behind crashes\n"},
        RunCase{"abort_in_a_thread_local_destructor_of_a_worker",
                {"--test-threads", "1", "--exact", "aborts_in_a_thread_local_destructor"},
                {},
                abort_status,
                one_test("aborts_in_a_thread_local_destructor"),
                crash_line(abort_named + " on a thread of aborts_in_a_thread_local_destructor, which had ended,",
                           "none") +
                    "---- aborts_in_a_thread_local_destructor stdout ----\n"},
        RunCase{"exit_with_a_trillion_threads",
                {"--test-threads", "1000000000000", "--exact", "exit_on_a_helper_thread"},
                {},
                101,
                "\nrunning 1 test\n",
                exit_line("exit(3)", "exit_on_a_helper_thread")},
        RunCase{"exit_with_a_hundred_million_threads",
                {"--test-threads", "100000000", "--exact", "exit_on_a_helper_thread"},
                {},
                101,
                "\nrunning 1 test\n",
                exit_line("exit(3)", "exit_on_a_helper_thread")}),
    e2e::case_name);

// What fault_together_first and fault_together_second each print.
std::string printed_a_lot(const std::string& name) {
    std::string all;
    for (int line = 0; line < 1024; ++line) {
        std::string text = name + " line " + std::to_string(line);
        text.resize(63, '.');
        all += text + '\n';
    }
    return all;
}

// Where two texts first differ, and how long each is, for a failure
// message that a 128 KiB text would drown.
std::string first_difference(const std::string& expected, const std::string& got) {
    const auto [at, ignored] = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
    const auto offset = static_cast<std::size_t>(at - expected.begin());
    return "expected " + std::to_string(expected.size()) + " bytes, got " + std::to_string(got.size()) +
           ", first difference at byte " + std::to_string(offset) + ": \"" + got.substr(offset, 80) + "\"";
}

// Both tests fault once both have printed 64 KiB: whichever faults second
// must leave the report to the first, so that both outputs come out whole.
// Repeated, since which thread reaches the handler first varies.
TEST(EndedProcess, TwoTestsFaultingTogetherKeepBothOutputsInTheReport) {
    const std::string expected_err = crash_line(access_violation, "fault_together_first, fault_together_second") +
                                     "---- fault_together_first stdout ----\n" +
                                     printed_a_lot("fault_together_first") +
                                     "---- fault_together_second stdout ----\n" +
                                     printed_a_lot("fault_together_second");
    constexpr int runs = 20;
    int cut_short = 0;
    for (int run_number = 1; run_number <= runs; ++run_number) {
        e2e::ProgramRun run = e2e::clean_run(program, {"--test-threads", "2", "fault_together_"});
        EXPECT_EQ(run.out, "\nrunning 2 tests\n") << "run " << run_number;
        EXPECT_EQ(run.status, access_violation_status) << "run " << run_number;
        if (run.err != expected_err) {
            ++cut_short;
            ADD_FAILURE() << "run " << run_number << ": " << first_difference(expected_err, run.err);
        }
    }
    EXPECT_EQ(cut_short, 0) << "of " << runs << " runs";
}

// Reads the pipe into `into` until it holds `marker`; false when the pipe
// ended (or failed) first.
bool read_until(platform::PipeReader& pipe, std::string& into, const std::string& marker) {
    char buffer[4096];
    while (into.find(marker) == std::string::npos) {
        auto got = pipe.read(buffer, sizeof buffer);
        if (!got || got.value() == 0) return false;
        into.append(buffer, got.value());
    }
    return true;
}

// The crash report holds standard error (a pipe not read until the exit
// has been asked for) when the other test calls exit: the exit waits, and
// the process ends by the crash, its report whole, with the crash's
// status. Without the one gate for both ends, the exit's line went into
// the report and its status 101 ended the process halfway.
TEST(EndedProcess, AnExitDuringACrashReportWaitsForTheCrash) {
    platform::Command command;
    command.program = program;
    command.args = {"--test-threads", "2", "crash_then_exit_"};
    command.stdin_mode = platform::Stdio::Pipe;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    auto started = platform::Child::start(command);
    ASSERT_TRUE(started) << platform::describe(started.error());
    platform::Child& child = started.value();
    std::optional<platform::PipeWriter> input = child.take_stdin();
    std::optional<platform::PipeReader> out = child.take_stdout();
    std::optional<platform::PipeReader> err = child.take_stderr();

    // The crash report has begun: its first line is out, and the rest, more
    // than the pipe holds, waits for a reader.
    std::string err_text;
    const bool report_begun = read_until(*err, err_text, "\n");
    // Now the other test goes on to exit, and says so first.
    input.reset();
    std::string out_text;
    const bool exit_called = read_until(*out, out_text, "calling exit\n");
    auto rest = platform::read_both_to_end(std::move(out), std::move(err));
    ASSERT_TRUE(rest) << platform::describe(rest.error());
    out_text += rest.value().stdout_bytes;
    err_text += rest.value().stderr_bytes;
    auto status = child.wait();
    ASSERT_TRUE(status);

    EXPECT_TRUE(report_begun);
    EXPECT_TRUE(exit_called) << out_text;
    EXPECT_EQ(out_text, "\nrunning 2 tests\ncalling exit\n");
    std::string printed;
    for (int block = 0; block < 4; ++block) printed += printed_a_lot("crash_then_exit_crashes");
    const std::string expected_err = crash_line(access_violation, "crash_then_exit_crashes, crash_then_exit_exits") +
                                     "---- crash_then_exit_crashes stdout ----\n" + printed +
                                     "---- crash_then_exit_exits stdout ----\nwaiting for the crash report to begin\n";
    EXPECT_TRUE(err_text == expected_err) << first_difference(expected_err, err_text);
    EXPECT_EQ(status.value(), access_violation_status);
}

// The run passes and ends while a thread that the test left behind still
// runs: no static destructor runs under it.
TEST(EndedProcess, APassingRunEndsWithoutStaticDestructors) {
    e2e::expect_run(program, {"passing", {"--test-threads", "1", "--exact", "leaves_a_thread_running"}, {}, 0,
                              one_test("leaves_a_thread_running") +
                                  "ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; " +
                                  filtered_out(1) + "; finished in X.XXs\n\n"});
}

// The test's thread ends under it: on Linux by a forced unwind, which must
// go on to the thread's end; with winpthreads without any unwinding. The
// test fails with what it printed, and the next test runs.
class EndedThread : public testing::TestWithParam<RunCase> {};

TEST_P(EndedThread, FailsTheTestAndTheRunGoesOn) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, EndedThread,
    testing::Values(RunCase{"pthread_exit",
                            {"--test-threads", "1", "--exact", "thread_ended_by_pthread_exit", "thread_left_alone"},
                            {},
                            101,
                            ended_thread_run("thread_ended_by_pthread_exit", "about to end the thread\n")},
                    RunCase{"cancellation",
                            {"--test-threads", "1", "--exact", "thread_cancelled", "thread_left_alone"},
                            {},
                            101,
                            ended_thread_run("thread_cancelled", "about to be cancelled\n")}),
    e2e::case_name);

// Capture swaps only the streams' buffers; what else a test leaves on the
// shared stream objects is put back before the next test starts.
class LeftStreamState : public testing::TestWithParam<RunCase> {};

TEST_P(LeftStreamState, DoesNotReachTheNextTest) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, LeftStreamState,
    testing::Values(
        RunCase{"hex",
                {"--test-threads", "1", "--show-output", "--exact", "leaves_hex_set", "prints_255"},
                {},
                0,
                shown_pair_run("leaves_hex_set", "ff\n", "prints_255", "255\n")},
        RunCase{"badbit",
                {"--test-threads", "1", "--show-output", "--exact", "sets_badbit", "shows_after_badbit"},
                {},
                0,
                shown_pair_run("sets_badbit", "before the bad bit\n", "shows_after_badbit",
                               "printed after the bad bit\n")}),
    e2e::case_name);

// The C runtime's own message comes too, in its own form and place on each
// platform; ours must be there whole.
TEST(EndedProcess, AFailedAssertIsACrashToo) {
    e2e::ProgramRun run = e2e::clean_run(program, {"--test-threads", "1", "--exact", "crash_by_assert"});
    EXPECT_EQ(run.out, one_test("crash_by_assert"));
    EXPECT_NE(run.err.find(crash_line(abort_named, "crash_by_assert") +
                           "---- crash_by_assert stdout ----\nabout to fail an assert\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.status, abort_status);
}

}  // namespace
