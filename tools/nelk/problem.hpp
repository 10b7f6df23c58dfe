#pragma once
// Why a nelk step failed, as the text shown on standard error after "nelk: ".

#include <string>

#include "platform/error.hpp"

namespace nelk {

struct Problem {
    std::string message;
};

template <typename T>
using Outcome = platform::Result<T, Problem>;

// "<what>: <system description>" for a failed platform call.
inline Problem problem(const std::string& what, const platform::OsError& error) {
    return Problem{what + ": " + platform::describe(error)};
}

}  // namespace nelk
