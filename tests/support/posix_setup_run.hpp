#pragma once
// The run of a program under a PosixSetup, which the platform layer does
// not offer: posix_setup_run.cpp on POSIX; elsewhere a failure of the test
// (win32_setup_run.cpp).

#include "tests/support/program_run.hpp"

namespace test_support {

// The command's program, arguments and variables, with its streams as
// options.posix places them (the command's own stream modes and the
// options' input play no part).
ProgramRun run_with_posix_setup(const platform::Command& command, const RunOptions& options);

}  // namespace test_support
