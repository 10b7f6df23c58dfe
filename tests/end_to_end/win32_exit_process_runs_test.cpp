// A test that calls ExitProcess ends the run as one that calls exit does:
// status 101 whatever it asked for, after the line that names the call.
// Windows only.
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

}  // namespace
