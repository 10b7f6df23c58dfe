#pragma once
// Execution time limits: a warn and a critical threshold for each test
// kind, read from TEST_TIME_UNIT, TEST_TIME_INTEGRATION and
// TEST_TIME_DOCTEST when time reporting or enforcement is asked for.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "harness/env_reader.hpp"
#include "harness/run/descriptor.hpp"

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

// What reading one threshold variable gave: nothing (absent, or not valid
// Unicode: the default applies), a pair, or a malformed value with the
// failure message that stops the program.
struct MalformedThreshold {
    std::string message;
    friend bool operator==(const MalformedThreshold&, const MalformedThreshold&) = default;
};
using ThresholdReading = std::variant<std::monostate, ThresholdPair, MalformedThreshold>;

// Reads and checks one variable without stopping anything.
ThresholdReading inspect_threshold_variable(std::string_view name, const EnvReader& env);

// The pair from the variable, or nothing when it is absent or not valid
// Unicode. A malformed value stops the program on the main thread.
std::optional<ThresholdPair> read_threshold_pair(std::string_view name);
std::optional<ThresholdPair> read_threshold_pair(std::string_view name, const EnvReader& env);

// Reads the three variables in the order unit, integration, documentation;
// the first malformed one stops the program. Call on the main thread while
// the options are parsed.
TimeLimits make_time_limits(bool enforce);
TimeLimits make_time_limits(bool enforce, const EnvReader& env);

Threshold warn_threshold_for(const TimeLimits& limits, const TestDescriptor& descriptor);
Threshold critical_threshold_for(const TimeLimits& limits, const TestDescriptor& descriptor);

// Both include equality: a time exactly at a threshold reaches it.
bool reaches_warn(const TimeLimits& limits, const TestDescriptor& descriptor, ExecTime time);
bool reaches_critical(const TimeLimits& limits, const TestDescriptor& descriptor, ExecTime time);

}  // namespace harness
