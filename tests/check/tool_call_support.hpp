#pragma once
// What the tables of tool-call failures share: a call made as the check
// makes it, with a stand-in in the tool's place, and the failure it raised.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "check/tool_calls.hpp"

namespace check_test {

enum class Call { Listener, HookCheck, Send, Stop };

enum class StandIn {
    Missing,  // a path where no program is
    Probe,    // the probe: knows none of the tool's commands, so it exits
              // at once without reading its input
    Tool,     // the configured tool itself
};

struct FailureCase {
    const char* label;
    Call call;
    StandIn program;
    // Bytes of the session id (hook-check) or of the token (send). More than
    // a pipe holds makes the write wait for the child, so a child that does
    // not read breaks it every time.
    std::size_t input_size;
    std::string failure_start;  // empty: the call raises nothing
    std::string mentions = {};  // a text the failure message holds
    const char* faults = "";    // NELK_FAULT for the call
    // The call's bound: small where a row shows it being reached.
    std::chrono::milliseconds limit = check::call_limit;
};

// The label, so that test names and messages show it.
void PrintTo(const FailureCase& c, std::ostream* out);

// Makes the call in a fresh home, which is removed afterwards; the message
// of the failure the call raised, if any.
std::optional<std::string> failure_of(const FailureCase& c);

// Checks the failure's form and message against the case.
void expect_as_listed(const FailureCase& c, const std::optional<std::string>& failure);

}  // namespace check_test
