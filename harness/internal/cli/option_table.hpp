#pragma once
// The one table of command-line options: for each, its names, arity, value
// check, the variable that stands in for it and its help. The scan matches
// arguments against it, the validation reads its unstable marks and checks
// values by it, and the help screen is rendered from it, in its order.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace harness {

// One per table entry, in table order.
enum class OptionId : std::size_t {
    IncludeIgnored,
    Ignored,
    ForceRunInProcess,
    ExcludeShouldPanic,
    Test,
    Bench,
    List,
    FailFast,
    Help,
    Logfile,
    NoCapture,
    TestThreads,
    Skip,
    Quiet,
    Exact,
    Color,
    Format,
    ShowOutput,
    UnstableOptions,  // -Z
    ReportTime,
    EnsureTime,
    Shuffle,
    ShuffleSeed,
    Nocapture,  // deprecated spelling of no-capture, left out of the help
};

inline constexpr std::size_t option_count = static_cast<std::size_t>(OptionId::Nocapture) + 1;

enum class OptionKind {
    Flag,             // no value, at most once
    Value,            // one value, at most once
    RepeatableValue,  // one value per occurrence, any number of times
};

// What the value of an option, given on the command line or through its
// variable, must be. A flag's variable is a switch instead: any value but
// exactly "0" (the empty one included) turns it on.
enum class ValueCheck {
    None,            // taken as given
    Number,          // an unsigned decimal number
    PositiveNumber,  // an unsigned decimal number other than 0
    ColorName,       // auto, always or never
    FormatName,      // pretty, terse, json or junit
};

// Rows are written with designated initialisers: a row names only what
// differs from these defaults (a flag with no short name, hint, check or
// variable, stable and shown in the help).
struct OptionDefinition {
    OptionId id;
    std::string_view short_name = {};  // empty or one character
    std::string_view long_name = {};   // empty or at least two characters
    std::string_view hint = {};        // shown in the help for options with a value
    OptionKind kind = OptionKind::Flag;
    ValueCheck check = ValueCheck::None;
    // The environment variable that stands in for the option when it is
    // absent (it is not even read when the option is given); empty for none.
    std::string_view variable = {};
    bool unstable = false;  // refused unless unstable options are unlocked
    bool shown_in_help = true;
    std::string_view help = {};  // may span lines; the help layout rewraps it

    bool takes_value() const { return kind != OptionKind::Flag; }
    // The name the occurrence check reports: the long name, else the short.
    std::string_view identifying_name() const { return long_name.empty() ? short_name : long_name; }
};

std::span<const OptionDefinition> option_table();
const OptionDefinition& option_definition(OptionId id);

std::optional<OptionId> find_long_option(std::string_view name);
// name is one character (one UTF-8 sequence).
std::optional<OptionId> find_short_option(std::string_view name);

}  // namespace harness
