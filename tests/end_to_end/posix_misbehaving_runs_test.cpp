// A test whose forked child exits: the child's exit is the child's, so the
// test passes and the run goes on to its end with status 0. The child's
// exit runs as exit does, the suite's static destructor (which says so on
// standard error) included; the run's own end runs none; a child's exec is
// its own too. And quick_exit and exec, which end the run as the other
// exits do. POSIX only.
#include <gtest/gtest.h>

#include <string>

#include "misbehaving_texts.hpp"
#include "run_case.hpp"

namespace {

using e2e::RunCase;

const std::string program = MISBEHAVING_SUITE_PATH;

const std::string child_destructor = "a static destructor ran\n";

class ForkedChildExit : public testing::TestWithParam<RunCase> {};

TEST_P(ForkedChildExit, IsNotTheRunsEnd) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, ForkedChildExit,
    testing::Values(RunCase{"exit_zero",
                            {"--test-threads", "1", "--exact", "forked_child_exits_with_zero"},
                            {},
                            0,
                            misbehaving::one_passing_run("forked_child_exits_with_zero"),
                            child_destructor},
                    RunCase{"exit_127_after_a_failed_exec",
                            {"--test-threads", "1", "--exact", "forked_child_exits_after_a_failed_exec"},
                            {},
                            0,
                            misbehaving::one_passing_run("forked_child_exits_after_a_failed_exec"),
                            child_destructor},
                    RunCase{"exec",
                            {"--test-threads", "1", "--exact", "forked_child_execs_a_program"},
                            {},
                            0,
                            misbehaving::one_passing_run("forked_child_execs_a_program")}),
    e2e::case_name);

class QuickExit : public testing::TestWithParam<RunCase> {};

TEST_P(QuickExit, EndsTheRunWithFailure) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Runs, QuickExit,
                         testing::Values(RunCase{"quick_exit_zero",
                                                 {"--test-threads", "1", "--exact", "ends_by_quick_exit"},
                                                 {},
                                                 101,
                                                 misbehaving::one_test("ends_by_quick_exit"),
                                                 misbehaving::exit_line("quick_exit(0)", "ends_by_quick_exit")}),
                         e2e::case_name);

// The program replaced by an exec call in the run's own process: the run
// is gone as surely as by an exit.
class ProgramReplaced : public testing::TestWithParam<RunCase> {};

TEST_P(ProgramReplaced, EndsTheRunWithFailure) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramReplaced,
    testing::Values(
        // After a failed test: /bin/true would end the run with its own
        // status 0, the report cut short.
        RunCase{"execl_after_a_failure",
                {"--test-threads", "1", "--exact", "a_fails", "ends_by_execl"},
                {},
                101,
                "\nrunning 2 tests\ntest a_fails ... FAILED\ntest ends_by_execl ... ",
                misbehaving::exit_line("execl(/bin/true)", "ends_by_execl")},
        RunCase{"execvp",
                {"--test-threads", "1", "--exact", "ends_by_execvp"},
                {},
                101,
                misbehaving::one_test("ends_by_execvp"),
                misbehaving::exit_line("execvp(true)", "ends_by_execvp")}),
    e2e::case_name);

}  // namespace
