// The harness entry: parse, then list or run, and end the process with the
// status that says how it went.
#include "harness/run_harness.hpp"

#include <cstdio>
#include <iostream>
#include <string>
#include <variant>
#include <vector>

#include "harness/internal/cli/effective_thread_count.hpp"
#include "harness/internal/cli/parse_command_line.hpp"
#include "harness/internal/select/selection.hpp"
#include "harness/internal/report/list_tests.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/failure/capture.hpp"
#include "harness/internal/run/execute_tests.hpp"
#include "harness/internal/failure/failure_report.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/run/running_tests.hpp"
#include "platform/args.hpp"
#include "platform/clock.hpp"
#include "platform/crash_stack.hpp"
#include "platform/env.hpp"
#include "platform/memory.hpp"
#include "platform/process.hpp"
#include "platform/signals.hpp"
#include "platform/stdio.hpp"

namespace harness {

namespace {

[[noreturn]] void exit_with(int status) {
    std::cout.flush();
    std::fflush(stdout);
    platform::exit_process(status);
}

[[noreturn]] void exit_with_output_error(const platform::OsError& error) {
    write_standard_error("error: io error when listing tests: " + platform::describe(error) + "\n");
    exit_with(failure_exit_status);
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
platform::Result<bool> console_run(const TestOptions& options, const std::vector<RegisteredTest>& tests,
                                   const EnvReader& env) {
    // Read once, here: a malformed TEST_THREADS stops the program before
    // anything is written.
    const std::uint64_t thread_count = effective_thread_count(options, env);
    std::unique_ptr<ReportFormatter> report = make_report(options, thread_count, name_width(tests), tests);
    auto made = make_run_tally(options.logfile, options.show_output);
    if (!made) return platform::unexpected(made.error());
    RunTally tally = std::move(made).value();

    // A crash or an exit call mid-run leaves the report's end on standard
    // output too (a JUnit document that is XML, a last JSON line that says
    // how the run ended). Released before the report and the tally.
    const RunEndReport end_report(*report, *tally.published);

    const auto started = platform::monotonic_now();
    auto ran = execute_tests(options, thread_count, tests,
                             [&](RunEvent event) { return on_run_event(std::move(event), tally, *report); });
    if (!ran) return platform::unexpected(ran.error());
    tally.suite_time = platform::monotonic_now() - started;
    return report->run_finish(tally);
}

}  // namespace

void run_harness(std::span<const RegisteredTest* const> table) {
    // Before the log file is opened: it must not take the place of a
    // closed standard output or error.
    platform::keep_closed_standard_streams_closed();
    // Whatever entry the executable has: a closed standard output is an
    // output error, not the end of the process, and a test's own lines
    // reach standard output as they are written.
    platform::ignore_broken_pipe_signal();
    platform::line_buffer_standard_output();
    install_failure_reporter();
    const std::vector<platform::Argument> arguments = platform::process_arguments();
    const std::vector<RegisteredTest> tests = copy_static_tests(table);
    // Where the command line and the thread count read their variables.
    const EnvReader env = platform::get_env;

    const CommandLineResult parsed = parse_command_line(arguments, env, std::cout);
    if (std::holds_alternative<HelpShown>(parsed)) return;
    if (const auto* error = std::get_if<OptionError>(&parsed)) {
        write_standard_error("error: " + error->message + "\n");
        exit_with(failure_exit_status);
    }
    const TestOptions& options = std::get<TestOptions>(parsed);

    if (options.list) {
        if (auto listed = list_tests(options, tests); !listed) exit_with_output_error(listed.error());
        return;
    }

    if (!options.no_capture) install_output_capture();
    // A run that captures much output would otherwise keep the memory of
    // buffers it has long freed.
    platform::return_large_blocks_to_system();
    // From here on the process never ends with status 0 but through the
    // end of a passing run below.
    watch_run_ends();
    // Benchmarks run on this thread, and so does a test when no thread
    // could be started for it.
    platform::make_room_for_crash_watcher();
    auto passed = console_run(options, tests, env);
    if (!passed) exit_with_output_error(passed.error());
    if (!passed.value()) exit_with(failure_exit_status);
    // Not by returning: the static destructors that a return from main
    // runs would run under threads that a test may have left running.
    exit_with(0);
}

}  // namespace harness
