// What only Windows has, seen from outside (win32_misbehaving_tests.cpp): a
// fault that the system's code raises and handles itself is no crash. (Its
// tests of a thread that the system ends on the spot are not run: the run
// does not watch for such an end, and would wait for that thread's result
// for ever.)
#include <gtest/gtest.h>

#include <string>

#include "clean_run.hpp"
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
                "test result: ok. 1 passed; 0 failed; 0 ignored; 0 measured; 2 filtered out; finished in X.XXs\n\n"}),
    e2e::case_name);

}  // namespace
