// Tests that end the process behind the harness's back
// (misbehaving_tests.cpp), each run as a user would: the run never ends
// with status 0 after a test called exit, and a crash names every running
// test and shows what each printed before the process ends as the crash
// ends it.
#include <gtest/gtest.h>

#include <string>

#include "program_run.hpp"
#include "run_case.hpp"

namespace {

using e2e::RunCase;

const std::string program = MISBEHAVING_SUITE_PATH;

// How each crash ends the process, as platform::Child reports it, and how
// it is named: set by the build for the target.
constexpr std::int32_t access_violation_status = FAULT_STATUS;
const std::string access_violation = FAULT_NAME;
constexpr std::int32_t abort_status = ABORT_STATUS;
const std::string abort_named = ABORT_NAME;

std::string one_test(const std::string& name) { return "\nrunning 1 test\ntest " + name + " ... "; }

std::string crash_line(const std::string& crash, const std::string& tests) {
    return "error: the process crashed with " + crash + " while these tests were running: " + tests + "\n";
}

std::string exit_line(const std::string& call, const std::string& tests) {
    return "error: the run was ended by " + call + " while these tests were running: " + tests + "\n";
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
        RunCase{"fault",
                {"--test-threads", "1", "--exact", "crash_on_null"},
                {},
                access_violation_status,
                one_test("crash_on_null"),
                crash_line(access_violation, "crash_on_null") +
                    "---- crash_on_null stdout ----\nabout to crash\nand on the error stream\n"},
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
                    "---- pair_waits stdout ----\nwaiting beside a crashing test\n"}),
    e2e::case_name);

// The run passes and ends while a thread that the test left behind still
// runs: no static destructor runs under it.
TEST(EndedProcess, APassingRunEndsWithoutStaticDestructors) {
    e2e::expect_run(program, {"passing", {"--test-threads", "1", "--exact", "leaves_a_thread_running"}, {}, 0,
                              one_test("leaves_a_thread_running") +
                                  "ok\n\ntest result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; "
                                  "8 filtered out; finished in X.XXs\n\n"});
}

// The C runtime's own message comes too, in its own form and place on each
// platform; ours must be there whole.
TEST(EndedProcess, AFailedAssertIsACrashToo) {
    e2e::ProgramRun run = e2e::run_program(program, {"--test-threads", "1", "--exact", "crash_by_assert"});
    EXPECT_EQ(run.out, one_test("crash_by_assert"));
    EXPECT_NE(run.err.find(crash_line(abort_named, "crash_by_assert") +
                           "---- crash_by_assert stdout ----\nabout to fail an assert\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.status, abort_status);
}

}  // namespace
