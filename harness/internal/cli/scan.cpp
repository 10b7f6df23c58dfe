/*
 * Sorts the arguments into occurrences per option and free arguments in a single pass. The loop in
 * run picks a handler by the argument's leading dashes, and the handlers share the position next_
 * with it, so an option can consume the argument after it as its value. A handler returns nothing
 * on success and a message on failure, which ends the pass. Values are stored as written,
 * unchecked, and repeats are recorded too; check_occurrences looks for those afterwards, on the
 * finished result.
 */
#include "harness/internal/cli/scan.hpp"

namespace harness {

namespace {

using Failure = std::string;

Failure unrecognized(std::string_view name) { return "Unrecognized option: '" + std::string(name) + "'"; }

Failure takes_no_argument(std::string_view name) {
    return "Option '" + std::string(name) + "' does not take an argument";
}

Failure argument_missing(std::string_view name) { return "Argument to option '" + std::string(name) + "' missing"; }

// text is the argument with U+FFFD in place of what does not convert.
Failure not_unicode(std::string_view text) { return "Argument '" + std::string(text) + "' is not valid Unicode"; }

// Length of the UTF-8 sequence that starts with this byte; the arguments
// are valid UTF-8 by the time a short group is split.
std::size_t sequence_length(char lead) {
    // Plain char may be signed, in which case a byte of 0x80 or more would be negative and count
    // as ASCII below.
    auto byte = static_cast<unsigned char>(lead);
    if (byte < 0x80) return 1;
    // For example, "é" starts with 0xC3 and takes 2 bytes, "€" starts with 0xE2 and takes 3.
    if (byte < 0xe0) return 2;
    if (byte < 0xf0) return 3;
    return 4;
}

// Good for one run, which moves the collected result out. The arguments are only viewed and must
// outlive the scanner; the result owns copies of their text.
class Scanner {
public:
    explicit Scanner(std::span<const platform::Argument> arguments) : arguments_(arguments) {}

    platform::Result<ScannedArguments, std::string> run() {
        bool options_ended = false;
        for (next_ = 0; next_ < arguments_.size();) {
            // The position moves on before the argument is handled, so that next_ already points
            // at a possible value.
            const platform::Argument& argument = arguments_[next_++];
            if (!argument.valid_unicode) return platform::Unexpected{not_unicode(argument.text)};
            const std::string& text = argument.text;
            if (options_ended) {
                scanned_.free_arguments.push_back(text);
            } else if (text == "--") {
                // Only the first "--" is dropped; a later one is a free argument, because
                // options_ended is tested first.
                options_ended = true;
            } else if (text.size() < 2 || text.front() != '-') {
                // Takes in the empty argument and a lone "-". The size test also keeps front() off
                // an empty string.
                scanned_.free_arguments.push_back(text);
            } else if (text.starts_with("--")) {
                if (auto failure = long_option(std::string_view(text).substr(2))) return platform::Unexpected{*failure};
            } else {
                if (auto failure = short_group(std::string_view(text).substr(1))) return platform::Unexpected{*failure};
            }
        }
        return std::move(scanned_);
    }

private:
    // body is the text after "--".
    std::optional<Failure> long_option(std::string_view body) {
        // Splits at the first "=", so "--logfile=a=b" has the value "a=b".
        std::size_t equals = body.find('=');
        std::string_view name = body.substr(0, equals);
        std::optional<std::string_view> attached;
        // Kept optional so that "--logfile=" gives an empty value, while "--logfile" takes the
        // next argument.
        if (equals != std::string_view::npos) attached = body.substr(equals + 1);

        // "--h" is "-h" and "--Z=x" is "-Zx".
        std::optional<OptionId> id =
            name.size() == 1 && static_cast<unsigned char>(name.front()) < 0x80 ? find_short_option(name)
                                                                                 : find_long_option(name);
        if (!id) return unrecognized(name);
        const OptionDefinition& option = option_definition(*id);
        if (!option.takes_value()) {
            // Even "--list=" is refused, since an empty attached value is still present.
            if (attached) return takes_no_argument(name);
            record(*id, {});
            return std::nullopt;
        }
        if (attached) {
            record(*id, std::string(*attached));
            return std::nullopt;
        }
        return take_next_as_value(*id, name);
    }

    // group is the text after "-": one or more short names, the last of
    // which may take the rest of the group as its value.
    std::optional<Failure> short_group(std::string_view group) {
        for (std::size_t at = 0; at < group.size();) {
            // Steps by whole UTF-8 sequences, so that an unknown name is reported as a full
            // character and not as a stray byte.
            std::string_view name = group.substr(at, sequence_length(group[at]));
            at += name.size();
            std::optional<OptionId> id = find_short_option(name);
            if (!id) return unrecognized(name);
            if (!option_definition(*id).takes_value()) {
                record(*id, {});
                continue;
            }
            if (at < group.size()) {
                // An "=" is not stripped here: "-Z=x" gives the value "=x", but "--Z=x" gives "x".
                // In "-qZx", q is recorded as a flag and Z gets "x".
                record(*id, std::string(group.substr(at)));
                return std::nullopt;
            }
            return take_next_as_value(*id, name);
        }
        return std::nullopt;
    }

    // The next argument is the value whatever it looks like: "--test-threads
    // --list" gives the value "--list".
    std::optional<Failure> take_next_as_value(OptionId id, std::string_view name) {
        if (next_ >= arguments_.size()) return argument_missing(name);
        // Advancing next_ keeps run from scanning the value again; thus "--skip --" filters by
        // "--" and does not end the options.
        const platform::Argument& value = arguments_[next_++];
        // This argument bypasses the test in run, so it needs its own.
        if (!value.valid_unicode) return not_unicode(value.text);
        record(id, value.text);
        return std::nullopt;
    }

    // A flag is recorded as an empty string, so that its count still rises.
    void record(OptionId id, std::string value) {
        scanned_.occurrences[static_cast<std::size_t>(id)].push_back(std::move(value));
    }

    std::span<const platform::Argument> arguments_;
    std::size_t next_ = 0;
    ScannedArguments scanned_;
};

}  // namespace

platform::Result<ScannedArguments, std::string> scan_arguments(std::span<const platform::Argument> arguments) {
    return Scanner(arguments).run();
}

std::optional<std::string> check_occurrences(const ScannedArguments& scanned) {
    for (const OptionDefinition& option : option_table()) {
        // "-q --quiet" counts as two of one option and is reported as 'quiet'. no-capture and
        // nocapture have separate ids, so one of each passes.
        if (option.kind != OptionKind::RepeatableValue && scanned.count(option.id) > 1) {
            return "Option '" + std::string(option.identifying_name()) + "' given more than once";
        }
    }
    return std::nullopt;
}

}  // namespace harness
