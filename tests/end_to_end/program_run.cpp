/*
 * Runs an executable with a chosen environment and collects its standard output, standard error
 * and exit status. Both runners start the child through start_program, drain its two output pipes
 * to their ends and only then wait for it; they differ in what the child gets as standard input. A
 * failure to start, read or wait is recorded as a test failure, and the caller gets a default
 * ProgramRun with status -1 or what was read so far.
 */
#include "program_run.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/env.hpp"
#include "platform/process.hpp"

namespace e2e {

void clear_inherited_settings() {
    static const char* const names[] = {
        "ALLOW_UNSTABLE_OPTIONS", "TEST_NOCAPTURE",        "TEST_SHUFFLE",      "TEST_SHUFFLE_SEED",
        "TEST_THREADS",           "TEST_TIME_UNIT",        "TEST_TIME_INTEGRATION", "TEST_TIME_DOCTEST",
        "MIN_STACK",              "BACKTRACE",             "TERM",              "MSYSCON",
        "NELK_FAULT",             "SAMPLE_WAIT_FOR_STDIN_END",
    };
    for (const char* name : names) (void)platform::unset_env(name);
}

namespace {

// The program with only `env` of our settings, its output and error piped;
// a start that fails fails the test and comes back empty.
std::optional<platform::Child> start_program(const std::string& program, const std::vector<std::string>& args,
                                             const EnvList& env, platform::Stdio stdin_mode) {
    // This changes the calling process itself and is not undone. It must come before the start,
    // since the child inherits what is left and takes its settings from `env`.
    clear_inherited_settings();
    platform::Command command;
    command.program = program;
    command.args = args;
    command.env = env;
    command.stdin_mode = stdin_mode;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    auto child = platform::Child::start(command);
    if (!child) {
        ADD_FAILURE() << "cannot start " << program << ": " << platform::describe(child.error());
        return std::nullopt;
    }
    return std::move(child).value();
}

}  // namespace

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env) {
    std::optional<platform::Child> child = start_program(program, args, env, platform::Stdio::Null);
    if (!child) return {};
    // Read before waiting: a child that has filled a pipe blocks until someone reads it, so
    // waiting first could hang.
    auto output = platform::read_both_to_end(child->take_stdout(), child->take_stderr());
    auto status = child->wait();
    if (!output || !status) {
        ADD_FAILURE() << "cannot read from or wait for " << program;
        return {};
    }
    return {status.value(), std::move(output.value().stdout_bytes), std::move(output.value().stderr_bytes)};
}

ProgramRun run_program_holding_input(const std::string& program, const std::vector<std::string>& args,
                                     const EnvList& env, const std::string& release_after) {
    std::optional<platform::Child> child = start_program(program, args, env, platform::Stdio::Pipe);
    if (!child) return {};
    std::optional<platform::PipeWriter> input = child->take_stdin();
    platform::PipeReader out_pipe = std::move(*child->take_stdout());
    platform::PipeReader err_pipe = std::move(*child->take_stderr());

    // Standard error is drained alongside, so that neither pipe fills up
    // while the other is read.
    platform::Result<std::string> err = std::string();
    std::thread err_reader([&] { err = err_pipe.read_to_end(); });
    ProgramRun run;
    char buffer[4096];
    for (;;) {
        auto got = out_pipe.read(buffer, sizeof buffer);
        if (!got) ADD_FAILURE() << "cannot read from " << program << ": " << platform::describe(got.error());
        if (!got || got.value() == 0) break;
        run.out.append(buffer, got.value());
        // The whole output is searched, not just the latest chunk, because the text may be split
        // between two reads. Resetting closes the pipe, which gives the child its end of input,
        // and also stops further searches.
        if (input && run.out.find(release_after) != std::string::npos) input.reset();
    }
    // Output may end without the awaited text. A child still reading its input would then never
    // exit, and the join and wait below would hang.
    input.reset();
    // The reader thread writes `err`, so it may be looked at only after the join.
    err_reader.join();
    auto status = child->wait();
    if (!err || !status) {
        ADD_FAILURE() << "cannot read from or wait for " << program;
        return {};
    }
    run.err = std::move(err).value();
    run.status = status.value();
    return run;
}

}  // namespace e2e
