#pragma once
// Execution time limits: a warn and a critical threshold for each test
// kind, and whether a time reaches them. The command line fills them from
// its variables (harness/internal/cli/time_limit_variables.hpp).

#include <chrono>
#include <cstdint>

#include "harness/descriptor.hpp"

namespace harness {

// Thresholds are whole milliseconds from a variable, and a variable may
// hold any unsigned 64-bit number, so the count is unsigned.
using Threshold = std::chrono::duration<std::uint64_t, std::milli>;

// Execution times are measured at full resolution with a monotonic clock.
using ExecTime = std::chrono::nanoseconds;

struct ThresholdPair {
    Threshold warn;
    Threshold critical;  // warn <= critical always

    friend bool operator==(const ThresholdPair&, const ThresholdPair&) = default;
};

struct TimeLimits {
    bool enforce = false;  // excess is a failure (--ensure-time)
    ThresholdPair unit;
    ThresholdPair integration;
    ThresholdPair documentation;

    friend bool operator==(const TimeLimits&, const TimeLimits&) = default;
};

inline constexpr ThresholdPair default_unit_thresholds{Threshold{50}, Threshold{100}};
inline constexpr ThresholdPair default_integration_thresholds{Threshold{500}, Threshold{1000}};
inline constexpr ThresholdPair default_documentation_thresholds{Threshold{500}, Threshold{1000}};
// Tests of unknown kind have fixed thresholds that no variable changes.
inline constexpr ThresholdPair unknown_kind_thresholds{Threshold{60'000}, Threshold{120'000}};

// How long a test may run, when several run at once, before the run says
// once that it is still running. The notice text shows this number.
inline constexpr std::chrono::seconds long_running_notice{60};

Threshold warn_threshold_for(const TimeLimits& limits, const TestDescriptor& descriptor);
Threshold critical_threshold_for(const TimeLimits& limits, const TestDescriptor& descriptor);

// Both include equality: a time exactly at a threshold reaches it.
bool reaches_warn(const TimeLimits& limits, const TestDescriptor& descriptor, ExecTime time);
bool reaches_critical(const TimeLimits& limits, const TestDescriptor& descriptor, ExecTime time);

}  // namespace harness
