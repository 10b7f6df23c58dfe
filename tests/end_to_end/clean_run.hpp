#pragma once
// Running a real executable of this build as a user would, with only the
// settings the test gives: the variables that change how the harness, the
// check or the tool behave are removed from the inherited environment
// first.

#include <string>
#include <vector>

#include "tests/support/program_run.hpp"

namespace e2e {

using test_support::EnvList;
using test_support::ProgramRun;

// test_support::run_program after clear_inherited_settings: standard input
// the null device (unless the options say otherwise), standard output and
// error read to their ends. A program that cannot be started fails the
// test.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env = {},
                       const test_support::RunOptions& options = {});
ProgramRun run_program(const platform::Command& command, const test_support::RunOptions& options = {});

// Removes from this process's environment (which children inherit) every
// variable the harness reads (harness/internal/model/environment_variables.hpp)
// and those that the tool and the sample suite read.
void clear_inherited_settings();

}  // namespace e2e
