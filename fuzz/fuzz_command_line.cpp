// The command line: the option scan, validation and the environment
// variables. The input is split at NUL bytes; a piece that starts with byte
// 1 is a variable "NAME=VALUE" (a value that is not UTF-8 reads as set but
// not Unicode, as the POSIX environment gives it), every other piece is an
// argument, the first one the program name.
#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz/property.hpp"
#include "harness/internal/cli/effective_thread_count.hpp"
#include "harness/internal/cli/help.hpp"
#include "harness/internal/cli/parse_command_line.hpp"
#include "platform/utf8.hpp"

namespace {

using Environment = std::map<std::string, platform::EnvVar, std::less<>>;

// Keeps the arguments in input order, repeats included, while the environment holds one value per
// name.
struct Input {
    std::vector<std::string> arguments;
    Environment env;
};

// Sorts the pieces into arguments and variables. With NUL shown as | and byte 1 as ^,
// "run|^A=1|^A=2|-q" gives the arguments "run" and "-q" and the variable A with the value "2".
Input split(std::string_view bytes) {
    Input input;
    for (;;) {
        const std::size_t nul = bytes.find('\0');
        const std::string_view piece = bytes.substr(0, nul);
        if (piece.starts_with('\x01')) {
            const std::string_view entry = piece.substr(1);
            const std::size_t equals = entry.find('=');
            // The first equals sign ends the name, so "A=b=c" sets A to "b=c". An entry without
            // one is all name, and its variable is set to empty text, which differs from being
            // absent from the map.
            const std::string_view value = equals == std::string_view::npos ? std::string_view() : entry.substr(equals + 1);
            platform::EnvVar var;
            if (platform::is_valid_utf8(value)) {
                var = {platform::EnvVar::State::Set, std::string(value)};
            } else {
                var.state = platform::EnvVar::State::NotUnicode;
            }
            // A repeated name replaces the earlier value, so the last one counts.
            input.env.insert_or_assign(std::string(entry.substr(0, equals)), std::move(var));
        } else {
            input.arguments.emplace_back(piece);
        }
        // Tested only after the piece is stored, so the text after the last NUL counts even when
        // empty: an input of no bytes gives one empty argument.
        if (nul == std::string_view::npos) return input;
        bytes.remove_prefix(nul + 1);
    }
}

bool all_utf8(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        if (!platform::is_valid_utf8(text)) return false;
    }
    return true;
}

// Equal times pass.
bool ordered(const harness::ThresholdPair& pair) { return pair.warn <= pair.critical; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input = split(std::string_view(reinterpret_cast<const char*>(data), size));
    // Holds a reference to the map, so input must outlive every use of the reader, down to the
    // thread count at the end. A name not in the map reads as a default EnvVar.
    const harness::EnvReader env = [&input](std::string_view name) {
        auto found = input.env.find(name);
        return found == input.env.end() ? platform::EnvVar{} : found->second;
    };

    // Collects what parsing writes, so that each outcome below can be held to its exact output.
    std::ostringstream out;
    const harness::CommandLineResult result = harness::parse_command_line(input.arguments, env, out);

    if (const auto* fatal = std::get_if<harness::FatalSetting>(&result)) {
        fuzz::require(!fatal->message.empty(), "a fatal setting has a message");
        fuzz::require(platform::is_valid_utf8(fatal->message), "a fatal setting is UTF-8");
        fuzz::require(out.str().empty(), "nothing is written beside a fatal setting");
    } else if (const auto* error = std::get_if<harness::OptionError>(&result)) {
        fuzz::require(!error->message.empty(), "an option error has a message");
        fuzz::require(platform::is_valid_utf8(error->message), "an option error is UTF-8");
        fuzz::require(out.str().empty(), "nothing is written beside an option error");
    } else if (std::holds_alternative<harness::HelpShown>(result)) {
        // The arguments are empty when every piece was a variable, and the help then names the
        // program "...". Otherwise the first argument is converted from its raw bytes, which need
        // not be UTF-8.
        const std::string program =
            input.arguments.empty() ? std::string("...") : platform::argument_from_bytes(input.arguments.front()).text;
        fuzz::require(out.str() == harness::render_help(program), "the help screen is all that is written");
    } else {
        const auto& options = std::get<harness::TestOptions>(result);
        // Compared as a whole: a line feed after the warning would already break the property.
        const std::string expected_out = options.logfile ? "warning: `--logfile` is deprecated" : "";
        fuzz::require(out.str() == expected_out, "only the --logfile warning is written beside options");
        fuzz::require(options.test_threads != 0u, "a thread count is never 0");
        // An absent logfile is checked as empty text.
        fuzz::require(all_utf8(options.filters) && all_utf8(options.skip) &&
                          platform::is_valid_utf8(options.logfile.value_or("")),
                      "every text taken from the arguments is UTF-8");
        if (options.time_limits) {
            fuzz::require(ordered(options.time_limits->unit) && ordered(options.time_limits->integration) &&
                              ordered(options.time_limits->documentation),
                          "no warn time is above its critical time");
        }
        // Takes the same reader as the parse, so both see one environment.
        const auto threads = harness::effective_thread_count(options, env);
        fuzz::require(threads ? threads.value() != 0 : threads.error().message.starts_with("TEST_THREADS is `"),
                      "the effective thread count is never 0, or TEST_THREADS is malformed");
    }
    // Reached only when every property held, since a broken one aborts; 0 is libFuzzer's ordinary
    // result.
    return 0;
}
