// The harness entries: parse, then list or run, and give the status that
// says how it went, or end the process with it.
#include "harness/run_harness.hpp"

#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "harness/internal/run/effective_thread_count.hpp"
#include "harness/internal/cli/parse_command_line.hpp"
#include "harness/internal/select/selection.hpp"
#include "harness/internal/select/shard.hpp"
#include "harness/internal/report/list_tests.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/run/execute_tests.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/capture/standard_output.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/model/environment_variables.hpp"
#include "harness/internal/run/running_tests.hpp"
#include "harness/internal/run/start_worker.hpp"
#include "platform/args.hpp"
#include "platform/clock.hpp"
#include "platform/crash_stack.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "platform/instrumentation.hpp"
#include "platform/memory.hpp"
#include "platform/this_process.hpp"
#include "platform/signals.hpp"
#include "platform/stdio.hpp"
#include "platform/terminal.hpp"

namespace harness {

namespace {

// How an entry call went: the status, and whether it ran tests (or failed
// on the way), after which the process entry ends the process itself.
struct EntryEnd {
    int status = 0;
    bool ran = false;
};

int output_error_status(const platform::OsError& error) {
    write_standard_error("error: io error when listing tests: " + platform::describe(error) + "\n");
    return failure_exit_status;
}

std::vector<RegisteredTest> copy_static_tests(std::span<const RegisteredTest* const> table) {
    std::vector<RegisteredTest> tests;
    tests.reserve(table.size());
    for (const RegisteredTest* test : table) {
        if (!test->function.is_static()) {
            stop_on_main_thread("a test function made at run time was handed to the harness: " +
                                std::string(test->descriptor.name));
        }
        tests.push_back(*test);
    }
    return tests;
}

// Whether every selected test passed, or the output error that ended the run.
platform::Result<bool> console_run(const TestOptions& options, std::uint64_t thread_count,
                                   const std::vector<RegisteredTest>& tests, std::optional<Shard> shard) {
    std::unique_ptr<ReportFormatter> report = make_report(options, thread_count, name_width(tests), tests);
    auto made = make_run_tally(options.logfile, options.show_output);
    if (!made) return platform::unexpected(made.error());
    RunTally tally = std::move(made).value();

    // A crash or an exit call mid-run leaves the report's end on standard
    // output too (a JUnit document that is XML, a last JSON line that says
    // how the run ended). Released before the report and the tally.
    const RunEndReport end_report(*report, *tally.published);

    // Settled before the run announces it: a clock that cannot give a seed
    // stops the program with nothing of the run written.
    const auto seed = effective_seed(options);
    if (!seed) stop_on_main_thread(seed.error());

    // The report's lines of results that come in together go out together.
    // Not with --nocapture, where a test's own output reaches standard
    // output at any time, nor on a terminal, where a console changes colour
    // by a call that acts on what has reached it.
    HeldReportOutput held(!options.no_capture && !platform::standard_output_is_terminal());
    const auto started = platform::monotonic_now();
    auto ran = execute_tests(
        options, thread_count, seed.value(), tests,
        [&](RunEvent event) { return on_run_event(std::move(event), tally, *report); }, long_running_notice, shard,
        [&] { return held.pass_on(); });
    if (!ran) return platform::unexpected(ran.error());
    tally.suite_time = platform::monotonic_now() - started;
    platform::Result<bool> finished = report->run_finish(tally);
    if (auto passed_on = held.stop(); !passed_on && finished) return platform::unexpected(passed_on.error());
    return finished;
}

// A runner that knows the sharding protocol names a status file
// (TEST_SHARD_STATUS_FILE), which a run creates before any test runs.
std::optional<Shard> shard_of_run(const EnvReader& env) {
    auto shard = read_shard(env);
    if (!shard) stop_on_main_thread(shard.error());
    const platform::EnvVar status_file = env(variables::test_shard_status_file);
    if (status_file.is_set()) {
        if (auto made = platform::write_file(status_file.value, ""); !made) {
            stop_on_main_thread("cannot create " + std::string(variables::test_shard_status_file) + " `" +
                                status_file.value + "`: " + platform::describe(made.error()));
        }
    }
    return shard.value();
}

EntryEnd run_entry(std::span<const RegisteredTest* const> table) {
    // Before the log file is opened: it must not take the place of a
    // closed standard output or error.
    platform::keep_closed_standard_streams_closed();
    // Whatever entry the executable has: a closed standard output is an
    // output error, not the end of the process, and a test's own lines
    // reach standard output as they are written.
    platform::ignore_broken_pipe_signal();
    platform::line_buffer_standard_output();
    // Where every variable of the harness is read (environment_variables.hpp).
    const EnvReader env = platform::get_env;
    install_failure_reporter(env);
    const std::vector<platform::Argument> arguments = platform::process_arguments();
    const std::vector<RegisteredTest> tests = copy_static_tests(table);

    const CommandLineResult parsed = parse_command_line(arguments, env, std::cout);
    if (std::holds_alternative<HelpShown>(parsed)) return {};
    if (const auto* error = std::get_if<OptionError>(&parsed)) {
        write_standard_error("error: " + error->message + "\n");
        return {failure_exit_status, true};
    }
    if (const auto* fatal = std::get_if<FatalSetting>(&parsed)) stop_on_main_thread(*fatal);
    const TestOptions& options = std::get<TestOptions>(parsed);

    if (options.list) {
        if (auto listed = list_tests(options, tests); !listed) return {output_error_status(listed.error()), true};
        return {};
    }

    const std::optional<Shard> shard = shard_of_run(env);
    read_worker_settings_from(env);
    if (!options.no_capture) install_output_capture();
    // A run that captures much output would otherwise keep the memory of
    // buffers it has long freed.
    platform::return_large_blocks_to_system();
    // While the run is in progress the process never ends with status 0 but
    // through the end of a passing run.
    watch_run_ends();
    // Benchmarks run on this thread, and so does a test when no thread
    // could be started for it.
    platform::make_room_for_crash_watcher();
    // Read once, here: a malformed TEST_THREADS stops the program before
    // anything is written.
    const auto thread_count = effective_thread_count(options, env);
    if (!thread_count) stop_on_main_thread(thread_count.error());
    auto passed = console_run(options, thread_count.value(), tests, shard);
    if (!passed) return {output_error_status(passed.error()), true};
    return {passed.value() ? 0 : failure_exit_status, true};
}

// Ends the process as the end of main would have for the tools built into
// it (coverage counts written, the leak check run, a leak failing the run),
// but without the static destructors that a return from main runs: they
// would run under threads that a test may have left running.
[[noreturn]] void end_process(int status) {
    std::cout.flush();
    std::fflush(stdout);
    if (platform::leak_check_finds_leaks()) {
        write_standard_error("error: the leak check found memory that was never freed (above)\n");
        status = failure_exit_status;
    }
    platform::write_coverage_counts();
    platform::exit_process(status);
}

}  // namespace

int run_tests(std::span<const RegisteredTest* const> table) {
    const EntryEnd end = run_entry(table);
    // The run is over: the caller's own exit is no test's.
    if (end.ran) stop_watching_exit_calls();
    std::cout.flush();
    std::fflush(stdout);
    return end.status;
}

void run_harness(std::span<const RegisteredTest* const> table) {
    const EntryEnd end = run_entry(table);
    // After the help or a listing, main returns as usual.
    if (!end.ran && end.status == 0) return;
    end_process(end.status);
}

}  // namespace harness
