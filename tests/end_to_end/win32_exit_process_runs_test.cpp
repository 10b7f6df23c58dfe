// A test that calls ExitProcess, or TerminateProcess on its own process,
// ends the run as one that calls exit does: status 101 whatever it asked
// for, after the line that names the call. Windows only.
#include <gtest/gtest.h>

#include <string>

#include "misbehaving_texts.hpp"
#include "run_case.hpp"

namespace {

const std::string program = MISBEHAVING_SUITE_PATH;

TEST(EndedProcess, ExitProcessEndsTheRunWithFailure) {
    e2e::expect_run(program, {"exit_process",
                              {"--test-threads", "1", "--exact", "ends_by_exit_process"},
                              {},
                              101,
                              misbehaving::one_test("ends_by_exit_process"),
                              misbehaving::exit_line("ExitProcess(0)", "ends_by_exit_process")});
}

// After a failed test: the process would end with status 0, the report cut
// short.
TEST(EndedProcess, TerminateProcessOfItselfEndsTheRunWithFailure) {
    e2e::expect_run(program, {"terminate_process",
                              {"--test-threads", "1", "--exact", "a_fails", "ends_by_terminate_process"},
                              {},
                              101,
                              "\nrunning 2 tests\ntest a_fails ... FAILED\ntest ends_by_terminate_process ... ",
                              misbehaving::exit_line("TerminateProcess(0)", "ends_by_terminate_process")});
}

}  // namespace
