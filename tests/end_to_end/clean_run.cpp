#include "clean_run.hpp"

#include "platform/env.hpp"

namespace e2e {

void clear_inherited_settings() {
    static const char* const names[] = {
        "ALLOW_UNSTABLE_OPTIONS", "TEST_NOCAPTURE",        "TEST_SHUFFLE",      "TEST_SHUFFLE_SEED",
        "TEST_THREADS",           "TEST_TIME_UNIT",        "TEST_TIME_INTEGRATION", "TEST_TIME_DOCTEST",
        "MIN_STACK",              "BACKTRACE",             "TERM",              "MSYSCON",
        "NELK_FAULT",             "NELK_LATE_ACK_ONE_IN",  "NELK_LATE_ACK_MS",  "CHECK_TRACE",
        "SAMPLE_WAIT_FOR_STDIN_END",
        "TEST_TOTAL_SHARDS",      "TEST_SHARD_INDEX",      "TEST_SHARD_STATUS_FILE",
    };
    for (const char* name : names) (void)platform::unset_env(name);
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
