#include "program_run.hpp"

#include <gtest/gtest.h>

#include "platform/env.hpp"
#include "platform/process.hpp"

namespace e2e {

void clear_inherited_settings() {
    static const char* const names[] = {
        "ALLOW_UNSTABLE_OPTIONS", "TEST_NOCAPTURE",        "TEST_SHUFFLE",      "TEST_SHUFFLE_SEED",
        "TEST_THREADS",           "TEST_TIME_UNIT",        "TEST_TIME_INTEGRATION", "TEST_TIME_DOCTEST",
        "MIN_STACK",              "BACKTRACE",             "TERM",              "MSYSCON",
        "NELK_FAULT",
    };
    for (const char* name : names) (void)platform::unset_env(name);
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env) {
    clear_inherited_settings();
    platform::Command command;
    command.program = program;
    command.args = args;
    command.env = env;
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    auto child = platform::Child::start(command);
    if (!child) {
        ADD_FAILURE() << "cannot start " << program << ": " << platform::describe(child.error());
        return {};
    }
    auto output = platform::read_both_to_end(child.value().take_stdout(), child.value().take_stderr());
    auto status = child.value().wait();
    if (!output || !status) {
        ADD_FAILURE() << "cannot read from or wait for " << program;
        return {};
    }
    return {status.value(), std::move(output.value().stdout_bytes), std::move(output.value().stderr_bytes)};
}

}  // namespace e2e
