#pragma once
// The outcome rules: how the way a test function ended, its should-panic
// expectation and, when limits are enforced, its running time make its
// outcome.

#include <optional>

#include "harness/descriptor.hpp"
#include "harness/failure.hpp"
#include "harness/internal/model/outcome.hpp"
#include "harness/internal/model/time_limits.hpp"

namespace harness {

// payload: what the test failed with, or nothing when it returned
// successfully. exec_time: present only when time limits are present.
TestOutcome compute_outcome(const TestDescriptor& descriptor,
                            const std::optional<FailurePayload>& payload,
                            const std::optional<TimeLimits>& time_limits,
                            std::optional<ExecTime> exec_time);

}  // namespace harness
