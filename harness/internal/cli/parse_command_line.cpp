#include "harness/internal/cli/parse_command_line.hpp"

#include <ostream>

#include "harness/internal/cli/help.hpp"
#include "harness/internal/cli/scan.hpp"
#include "harness/internal/cli/validate.hpp"

namespace harness {

namespace {

CommandLineResult write_help(std::string_view program_name, std::ostream& out) {
    const std::string help = render_help(program_name);
    out.write(help.data(), static_cast<std::streamsize>(help.size()));
    out.flush();
    if (!out) return FatalSetting("failed printing to stdout: the help screen could not be written");
    return HelpShown{};
}

}  // namespace

CommandLineResult parse_command_line(std::span<const platform::Argument> arguments, const EnvReader& env,
                                     std::ostream& out) {
    // A program name that is not valid Unicode is only shown, in its
    // replaced form.
    const std::string program_name = arguments.empty() ? std::string("...") : arguments.front().text;
    std::span<const platform::Argument> rest = arguments.empty() ? arguments : arguments.subspan(1);

    auto scanned = scan_arguments(rest);
    if (!scanned) return OptionError{scanned.error()};
    if (auto repeated = check_occurrences(scanned.value())) return OptionError{*repeated};

    // Help comes before every other check: "--help --format=xml" shows it.
    if (scanned.value().given(OptionId::Help)) return write_help(program_name, out);

    auto options = validate_options(scanned.value(), env);
    if (!options) {
        return std::visit([](const auto& refusal) -> CommandLineResult { return refusal; }, options.error());
    }

    if (options.value().logfile) {
        // No line break: the next output continues this line. A failed
        // write of the warning does not matter.
        out << "warning: `--logfile` is deprecated";
        out.flush();
        out.clear();
    }
    return std::move(options).value();
}

CommandLineResult parse_command_line(const std::vector<std::string>& arguments, const EnvReader& env,
                                     std::ostream& out) {
    std::vector<platform::Argument> converted;
    converted.reserve(arguments.size());
    for (const std::string& bytes : arguments) converted.push_back(platform::argument_from_bytes(bytes));
    return parse_command_line(converted, env, out);
}

}  // namespace harness
