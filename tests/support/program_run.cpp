/*
 * Runs a program to its end and gathers its output and status in a ProgramRun. The overload with
 * separate arguments builds a command for the other one, which starts the child and leaves the
 * rest to finish_program; a run with a POSIX setup branches off before any child is started here.
 * Trouble on the way is recorded as a non-fatal test failure, and the caller still gets a run with
 * what was gathered until then.
 */
#include "tests/support/program_run.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/posix_setup_run.hpp"

namespace test_support {

namespace {

// Standard output read as it comes, and standard input closed once it holds
// `release_after`; standard error is drained alongside, so that neither
// pipe fills up while the other is read.
void collect_holding_input(platform::Child& child, const std::string& program, const std::string& release_after,
                           ProgramRun& run) {
    std::optional<platform::PipeWriter> input = child.take_stdin();
    std::optional<platform::PipeReader> out_pipe = child.take_stdout();
    std::optional<platform::PipeReader> err_pipe = child.take_stderr();
    // Written only by the thread and read only after the join, so it needs no lock. Without a
    // standard error pipe it stays an empty string.
    platform::Result<std::string> err = std::string();
    std::thread err_reader([&] {
        if (err_pipe) err = err_pipe->read_to_end();
    });
    char buffer[4096];
    while (out_pipe) {
        auto got = out_pipe->read(buffer, sizeof buffer);
        if (!got) ADD_FAILURE() << "cannot read from " << program << ": " << platform::describe(got.error());
        if (!got || got.value() == 0) break;
        run.out.append(buffer, got.value());
        // Searches all output so far, not just the latest piece, because the text may be split
        // between two reads.
        if (input && run.out.find(release_after) != std::string::npos) input.reset();
    }
    // The output may end without the awaited text. A child still waiting for the end of its input
    // could then keep standard error open, and the join below would not return.
    input.reset();
    err_reader.join();
    if (!err) {
        ADD_FAILURE() << "cannot read from " << program << ": " << platform::describe(err.error());
        return;
    }
    run.err = std::move(err).value();
}

void collect(platform::Child& child, const std::string& program, const std::optional<std::string>& input,
             ProgramRun& run) {
    if (std::optional<platform::PipeWriter> in = child.take_stdin()) {
        if (input) {
            if (auto written = in->write_all(*input); !written) {
                ADD_FAILURE() << "cannot write the input of " << program << ": " << platform::describe(written.error());
            }
        }
        // Gives the child its end of input before the reading starts; a program that reads to the
        // end would otherwise never finish.
        in->close();
    }
    auto output = platform::read_both_to_end(child.take_stdout(), child.take_stderr());
    if (!output) {
        ADD_FAILURE() << "cannot read from " << program << ": " << platform::describe(output.error());
        return;
    }
    run.out = std::move(output.value().stdout_bytes);
    run.err = std::move(output.value().stderr_bytes);
}

}  // namespace

ProgramRun run_program(const platform::Command& given, const RunOptions& options) {
    if (options.posix) return run_with_posix_setup(given, options);
    platform::Command command = given;
    // Both options need a pipe, to write into or to hold open. Without them the command's own mode
    // stands.
    if (options.input || options.input_open_until) command.stdin_mode = platform::Stdio::Pipe;
    auto started = platform::Child::start(command);
    if (!started) {
        ProgramRun run;
        run.start_error = platform::describe(started.error());
        // The option only silences the test failure; start_error is filled in either way.
        if (!options.may_not_start) ADD_FAILURE() << "cannot start " << command.program << ": " << run.start_error;
        return run;
    }
    return finish_program(started.value(), command.program, options);
}

// Collects the streams before it waits, since a child blocked on a full pipe would never exit.
// When input_open_until is set, options.input is not written.
ProgramRun finish_program(platform::Child& child, const std::string& program, const RunOptions& options) {
    ProgramRun run;
    if (options.input_open_until) {
        collect_holding_input(child, program, *options.input_open_until, run);
    } else {
        collect(child, program, options.input, run);
    }
    auto status = child.wait();
    if (!status) {
        ADD_FAILURE() << "cannot wait for " << program << ": " << platform::describe(status.error());
        return run;
    }
    run.status = status.value();
    return run;
}

platform::Command command_for(const std::string& program, const std::vector<std::string>& args, const EnvList& env) {
    platform::Command command;
    command.program = program;
    command.args = args;
    command.env = env;
    command.stdin_mode = platform::Stdio::Null;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    return command;
}

ProgramRun run_program(const std::string& program, const std::vector<std::string>& args, const EnvList& env,
                       const RunOptions& options) {
    return run_program(command_for(program, args, env), options);
}

}  // namespace test_support
