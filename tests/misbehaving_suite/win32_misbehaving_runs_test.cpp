// What only Windows has, seen from outside (win32_misbehaving_tests.cpp): a
// fault that the system's code raises and handles itself is no crash, and
// a test whose thread the system ends on the spot fails with the reason
// while the run goes on, where it used to wait for that thread's result
// for ever.
#include <gtest/gtest.h>

#include <string>

#include "program_run.hpp"
#include "run_case.hpp"

namespace {

using e2e::RunCase;

const std::string program = WIN32_MISBEHAVING_SUITE_PATH;

class Win32Misbehaving : public testing::TestWithParam<RunCase> {};

TEST_P(Win32Misbehaving, EndsAsItShould) { e2e::expect_run(program, GetParam()); }

INSTANTIATE_TEST_SUITE_P(
    Runs, Win32Misbehaving,
    testing::Values(
        RunCase{"fault_handled_by_the_system",
                {"--test-threads", "1", "--show-output", "--exact", "asks_the_system_about_a_bad_address"},
                {},
                0,
                "\nrunning 1 test\ntest asks_the_system_about_a_bad_address ... ok\n\nsuccesses:\n\n"
                "---- asks_the_system_about_a_bad_address stdout ----\nIsBadReadPtr said the address is bad\n"
                "\n\nsuccesses:\n    asks_the_system_about_a_bad_address\n\n"
                "test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 2 filtered out; finished in X.XXs\n\n"},
        // One at a time and two at once: the run loop waits in both ways.
        RunCase{"thread_ended_by_the_system",
                {"--test-threads", "1", "thread_"},
                {},
                101,
                "\nrunning 2 tests\ntest thread_terminated ... FAILED\ntest thread_untouched ... ok\n\nfailures:\n\n"
                "---- thread_terminated stdout ----\n"
                "note: the test's thread was ended by the system before the test finished (a stack overflow that "
                "left no room to report it, or TerminateThread)\n"
                "\nfailures:\n    thread_terminated\n\n"
                "test result: FAILED. 1 passed; 1 failed; 0 ignored; 0 measured; 1 filtered out; finished in "
                "X.XXs\n\n"}),
    e2e::case_name);

}  // namespace
