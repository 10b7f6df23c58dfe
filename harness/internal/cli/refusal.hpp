#pragma once
// The two ways the command line and its variables refuse to give options:
// an option error, the user's to fix on the command line, and a fatal
// setting, a variable the program cannot go on with. Both end the program
// with status 101, by the entry's hand.

#include <string>
#include <variant>

#include "harness/internal/failure/fatal.hpp"

namespace harness {

// The entry writes "error: {message}\n" to standard error.
struct OptionError {
    std::string message;
    friend bool operator==(const OptionError&, const OptionError&) = default;
};

// The first check that failed, in the order of the checks.
using Refusal = std::variant<OptionError, FatalSetting>;

}  // namespace harness
