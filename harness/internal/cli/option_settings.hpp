#pragma once
// What one option sets, by its row of the option table: the value given on
// the command line, checked by the row's value check, else the variable
// that stands in for the option. The rules between options are the
// validation's.

#include <cstdint>
#include <optional>
#include <string>

#include "harness/internal/cli/option_table.hpp"
#include "harness/internal/cli/refusal.hpp"
#include "harness/internal/cli/scan.hpp"
#include "harness/internal/model/env_reader.hpp"
#include "harness/internal/model/test_options.hpp"
#include "platform/error.hpp"

namespace harness {

// The variable of a Number or PositiveNumber option: nothing when it is
// unset or not valid Unicode. A value that fails the check is a fatal
// setting.
platform::Result<std::optional<std::uint64_t>, FatalSetting> number_variable(OptionId id, const EnvReader& env);

// One command line's options with the environment their variables come
// from. A value given that fails its check gives its option error.
class OptionSettings {
public:
    OptionSettings(const ScannedArguments& scanned, const EnvReader& env) : scanned_(scanned), env_(env) {}

    // A flag: given, else its variable set to any value but exactly "0".
    bool flag(OptionId id) const;
    // A Number or PositiveNumber option: the value given, else its
    // variable's (as number_variable reads it); nothing when neither is set.
    platform::Result<std::optional<std::uint64_t>, Refusal> number(OptionId id) const;
    // The same without the variable, for an option whose variable is read
    // later.
    platform::Result<std::optional<std::uint64_t>, OptionError> given_number(OptionId id) const;
    // A ColorName option: Auto when absent.
    platform::Result<ColorChoice, OptionError> color(OptionId id) const;
    // A FormatName option: nothing when absent.
    platform::Result<std::optional<ReportFormat>, OptionError> format(OptionId id) const;

private:
    const ScannedArguments& scanned_;
    const EnvReader& env_;
};

}  // namespace harness
