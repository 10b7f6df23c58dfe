#include "clean_run.hpp"

#include "harness/internal/model/environment_variables.hpp"
#include "platform/env.hpp"

namespace e2e {

void clear_inherited_settings() {
    for (const harness::EnvironmentVariable& variable : harness::environment_variables) {
        (void)platform::unset_env(variable.name);
    }
    // Besides the harness's: the tool's faults, the check's history, and a
    // sample test's wait for its standard input to end.
    for (const char* name : {"NELK_FAULT", "NELK_LATE_ACK_ONE_IN", "NELK_LATE_ACK_MS", "CHECK_TRACE",
                             "SAMPLE_WAIT_FOR_STDIN_END"}) {
        (void)platform::unset_env(name);
    }
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                       const test_support::RunOptions& options) {
    clear_inherited_settings();
    return test_support::run_program(program, args, env, options);
}

ProgramRun run_program(const platform::Command& command, const test_support::RunOptions& options) {
    clear_inherited_settings();
    return test_support::run_program(command, options);
}

}  // namespace e2e
