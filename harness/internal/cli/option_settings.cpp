/*
 * Turns the text set for one option, on the command line or in its environment variable, into a
 * checked value. The option's table row supplies the name used in messages and says whether zero
 * is refused. A command-line value goes through given_value and a check function, and fails as an
 * OptionError; a numeric variable goes through number_variable and fails as a FatalSetting.
 */
#include "harness/internal/cli/option_settings.hpp"

#include <string_view>

#include "harness/internal/text/numbers.hpp"

namespace harness {

namespace {

template <typename T>
using Checked = platform::Result<T, OptionError>;

// The option must have a long name, since the short one is never used here.
std::string argument_for(const OptionDefinition& option) {
    return "argument for --" + std::string(option.long_name);
}

platform::Unexpected<OptionError> refused(std::string message) { return {OptionError{std::move(message)}}; }

bool positive(const OptionDefinition& option) { return option.check == ValueCheck::PositiveNumber; }

// Zero gets its own message because it parses well: for test-threads "abc" is refused as not being
// a number > 0, while "0" reaches the second test and "must not be 0".
Checked<std::uint64_t> checked_number(const OptionDefinition& option, std::string_view text) {
    auto number = parse_decimal_u64(text);
    if (!number) {
        return refused(argument_for(option) + " must be " + (positive(option) ? "a number > 0" : "a number") +
                       " (error: " + std::string(number_error_text(number.error())) + ")");
    }
    if (positive(option) && number.value() == 0) return refused(argument_for(option) + " must not be 0");
    return number.value();
}

Checked<ColorChoice> checked_color(const OptionDefinition& option, std::string_view text) {
    if (text == "auto") return ColorChoice::Auto;
    if (text == "always") return ColorChoice::Always;
    if (text == "never") return ColorChoice::Never;
    return refused(argument_for(option) + " must be auto, always, or never (was " + std::string(text) + ")");
}

Checked<ReportFormat> checked_format(const OptionDefinition& option, std::string_view text) {
    if (text == "pretty") return ReportFormat::Pretty;
    if (text == "terse") return ReportFormat::Terse;
    if (text == "json") return ReportFormat::Json;
    if (text == "junit") return ReportFormat::Junit;
    return refused(argument_for(option) + " must be pretty, terse, json or junit (was " + std::string(text) + ")");
}

// The value given with the option, checked; nothing when it is absent.
template <typename T>
Checked<std::optional<T>> given_value(const ScannedArguments& scanned, OptionId id,
                                      Checked<T> (*check)(const OptionDefinition&, std::string_view)) {
    // Absent and refused stay apart: an absent option is a success holding an empty optional, so
    // each caller can apply its own default.
    std::optional<std::string_view> text = scanned.value(id);
    if (!text) return std::optional<T>();
    Checked<T> value = check(option_definition(id), *text);
    if (!value) return platform::Unexpected{value.error()};
    return std::optional<T>(value.value());
}

}  // namespace

platform::Result<std::optional<std::uint64_t>, FatalSetting> number_variable(OptionId id, const EnvReader& env) {
    const OptionDefinition& option = option_definition(id);
    platform::EnvVar var = env(option.variable);
    if (!var.is_set()) return std::optional<std::uint64_t>();
    auto number = parse_decimal_u64(var.value);
    // The parse result is tested first, because its value may be read only when parsing succeeded.
    if (!number || (positive(option) && number.value() == 0)) {
        return platform::Unexpected{FatalSetting(std::string(option.variable) + " is `" + var.value + "`, should be " +
                                                 (positive(option) ? "a positive integer." : "a number."))};
    }
    return std::optional<std::uint64_t>(number.value());
}

bool OptionSettings::flag(OptionId id) const {
    if (scanned_.given(id)) return true;
    const std::string_view variable = option_definition(id).variable;
    if (variable.empty()) return false;
    const platform::EnvVar var = env_(variable);
    // Only the exact text "0" turns the flag off, so "00" and "false" both turn it on.
    return var.is_set() && var.value != "0";
}

platform::Result<std::optional<std::uint64_t>, Refusal> OptionSettings::number(OptionId id) const {
    // The variable is read only when the option is absent, so a malformed one cannot spoil a
    // number given on the command line. An option without a variable goes on to given_number,
    // which then yields nothing.
    if (!scanned_.given(id) && !option_definition(id).variable.empty()) {
        auto from_variable = number_variable(id, env_);
        if (!from_variable) return platform::Unexpected{from_variable.error()};
        return from_variable.value();
    }
    auto given = given_number(id);
    if (!given) return platform::Unexpected{given.error()};
    return given.value();
}

Checked<std::optional<std::uint64_t>> OptionSettings::given_number(OptionId id) const {
    return given_value(scanned_, id, checked_number);
}

Checked<ColorChoice> OptionSettings::color(OptionId id) const {
    auto color = given_value(scanned_, id, checked_color);
    if (!color) return platform::Unexpected{color.error()};
    return color.value().value_or(ColorChoice::Auto);
}

Checked<std::optional<ReportFormat>> OptionSettings::format(OptionId id) const {
    return given_value(scanned_, id, checked_format);
}

}  // namespace harness
