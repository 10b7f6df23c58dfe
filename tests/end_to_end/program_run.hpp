#pragma once
// Running a real executable of this build as a user would: arguments and
// extra environment variables in, standard output, standard error and the
// exit status out.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

using EnvList = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
    std::int32_t status = -1;
    std::string out;
    std::string err;
};

// Standard input is the null device; standard output and error are pipes
// read to their ends. Variables that change how the harness or the tool
// behave are removed from the inherited environment first, so that only
// `env` sets them. A program that cannot be started fails the test.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env = {});

// Like run_program, but standard input is a pipe held open until standard
// output holds `release_after`, and closed then: a program that reads its
// input to the end waits for that text to be out. One that never prints
// it waits until the test's time limit ends the run.
ProgramRun run_program_holding_input(const std::string& program, const std::vector<std::string>& args,
                                     const EnvList& env, const std::string& release_after);

// Removes from this process's environment (which children inherit) every
// variable the harness, the check or the tool read.
void clear_inherited_settings();

}  // namespace e2e
