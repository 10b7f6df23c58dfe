#pragma once
// A test binary that relaunches itself as a child, to watch what only a
// whole process shows: its standard streams, its one-time states, its exit
// status. Such a binary is added with add_project_test(... CHILD_MODES),
// which gives it the entry of child_mode_main.cpp: with child_mode_variable
// set, main() runs that mode instead of the tests.

#include <string_view>

#include "tests/support/program_run.hpp"

namespace test_support {

inline constexpr const char* child_mode_variable = "TEST_BINARY_CHILD_MODE";

// Defined by each binary with child modes: runs the named mode; the
// process's exit status.
int run_child_mode(std::string_view mode);

// This test binary run to its end in the mode, with the extra variables;
// standard input the null device, output and error collected.
ProgramRun run_in_child_mode(std::string_view mode, EnvList env = {}, const RunOptions& options = {});

}  // namespace test_support
