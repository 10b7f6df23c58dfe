#pragma once
// One call of a test's function as the harness makes it: its output
// captured (unless capture is off), a failure raised in it caught and
// reported, and the captured bytes taken out at the end.

#include <functional>
#include <optional>
#include <string>

#include "harness/run/descriptor.hpp"
#include "harness/run/failure.hpp"

namespace harness {

struct CapturedCall {
    std::optional<FailurePayload> payload;  // what the call failed with, if it did
    std::string captured;
};

// body returns a failure text, or nothing for success.
CapturedCall call_captured(const TestDescriptor& test, bool no_capture,
                           const std::function<std::optional<std::string>()>& body);

}  // namespace harness
