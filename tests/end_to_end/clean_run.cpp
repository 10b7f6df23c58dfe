#include "clean_run.hpp"

#include "harness/internal/model/environment_variables.hpp"

namespace e2e {

std::vector<std::string> setting_names() {
    std::vector<std::string> names;
    for (const harness::EnvironmentVariable& variable : harness::environment_variables) {
        names.emplace_back(variable.name);
    }
    // Besides the harness's: the tool's fault switch and the timing of its
    // late acknowledgement, the check's history, and a sample test's wait
    // for its standard input to end.
    names.insert(names.end(),
                 {"NELK_FAULT", "NELK_LATE_ACK_ONE_IN", "NELK_LATE_ACK_MS", "CHECK_TRACE", "SAMPLE_WAIT_FOR_STDIN_END"});
    return names;
}

platform::Command without_inherited_settings(platform::Command command) {
    const std::vector<std::string> names = setting_names();
    command.removed_env.insert(command.removed_env.end(), names.begin(), names.end());
    return command;
}

ProgramRun clean_run(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                     const test_support::RunOptions& options) {
    return clean_run(test_support::command_for(program, args, env), options);
}

ProgramRun clean_run(const platform::Command& command, const test_support::RunOptions& options) {
    return test_support::run_program(without_inherited_settings(command), options);
}

}  // namespace e2e
