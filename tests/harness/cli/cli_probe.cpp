// harness_cli_probe: parses its own command line with the process's
// arguments, environment and standard output, and acts on the outcome as
// the harness entry does: help shown ends with 0; an option error is
// written as "error: {}\n" to standard error and ends with 101; a fatal
// setting stops the program on the main thread (status 101). Options are
// shown on standard output, one line each:
//   filter:<text>   each filter, as received
//   list            when --list was given
//   threads:<n>     the effective thread count, unless --list was given
//
// With CLI_PROBE_BROKEN_STDOUT set, the help screen goes to a stream that
// cannot be written.
#include <iostream>
#include <ostream>
#include <variant>

#include "harness/internal/cli/effective_thread_count.hpp"
#include "harness/internal/cli/parse_command_line.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "platform/env.hpp"
#include "platform/stdio.hpp"

int main() {
    platform::use_binary_standard_streams();
    harness::CommandLineResult result;
    if (platform::get_env("CLI_PROBE_BROKEN_STDOUT").is_set()) {
        std::ostream broken(nullptr);
        result = harness::parse_command_line(platform::process_arguments(), platform::get_env, broken);
    } else {
        result = harness::parse_command_line(platform::process_arguments(), platform::get_env, std::cout);
    }

    if (std::holds_alternative<harness::HelpShown>(result)) return 0;
    if (auto* error = std::get_if<harness::OptionError>(&result)) {
        std::cerr << "error: " << error->message << "\n";
        return 101;
    }
    if (auto* fatal = std::get_if<harness::FatalSetting>(&result)) harness::stop_on_main_thread(*fatal);
    const auto& options = std::get<harness::TestOptions>(result);
    for (const std::string& filter : options.filters) std::cout << "filter:" << filter << "\n";
    if (options.list) {
        std::cout << "list\n";
    } else {
        // Worked out before anything is written: a malformed TEST_THREADS
        // stops the program with nothing on standard output.
        auto threads = harness::effective_thread_count(options, platform::get_env);
        if (!threads) harness::stop_on_main_thread(threads.error());
        std::cout << "threads:" << threads.value() << "\n";
    }
    std::cout.flush();
    return 0;
}
