#pragma once
// The command line of the test executable: arguments and environment in,
// validated options (or the help screen, or an option error) out.

#include <iosfwd>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "harness/internal/cli/refusal.hpp"
#include "harness/internal/model/test_options.hpp"
#include "harness/internal/model/env_reader.hpp"
#include "platform/args.hpp"

namespace harness {

// The help screen was written; the caller ends the process with status 0.
struct HelpShown {
    friend bool operator==(const HelpShown&, const HelpShown&) = default;
};

// Options, or what the caller does instead: for HelpShown end the process
// with status 0; for an OptionError write "error: {message}\n" to standard
// error and end with status 101; for a FatalSetting stop_on_main_thread
// (harness/internal/failure/fatal.hpp), which ends with 101 as well.
using CommandLineResult = std::variant<TestOptions, HelpShown, OptionError, FatalSetting>;

// arguments is the full list, program name first (an empty list reads as
// the program "..."). Variables come from env; the help screen and the
// --logfile warning go to out, which sees nothing when an error or a fatal
// setting is returned. A help screen that cannot be written is a fatal
// setting. Never ends the process.
CommandLineResult parse_command_line(std::span<const platform::Argument> arguments, const EnvReader& env,
                                     std::ostream& out);

// The same with arguments taken as bytes: those that are not UTF-8 count as
// not valid Unicode.
CommandLineResult parse_command_line(const std::vector<std::string>& arguments, const EnvReader& env,
                                     std::ostream& out);

}  // namespace harness
