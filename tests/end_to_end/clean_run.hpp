#pragma once
// Running a real executable of this build as a user would, with only the
// settings the test gives: the variables that change how the harness, the
// check or the tool behave are removed from what the child inherits. This
// process's own environment is left as it is.

#include <string>
#include <vector>

#include "platform/process.hpp"
#include "tests/support/program_run.hpp"

namespace e2e {

using test_support::EnvList;
using test_support::ProgramRun;

// Every variable the harness reads (harness/internal/model/environment_variables.hpp)
// and those that the tool and the sample suite read.
std::vector<std::string> setting_names();

// The command with those variables removed from what its child inherits;
// the command's own pairs still apply.
platform::Command without_inherited_settings(platform::Command command);

// test_support::run_program of the command without_inherited_settings (for
// a program, its test_support::command_for: standard input the null device
// unless the options say otherwise, standard output and error read to
// their ends). A program that cannot be started fails the test.
ProgramRun clean_run(const std::string& program, const std::vector<std::string>& args, const EnvList& env = {},
                     const test_support::RunOptions& options = {});
ProgramRun clean_run(const platform::Command& command, const test_support::RunOptions& options = {});

}  // namespace e2e
