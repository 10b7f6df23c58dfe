#pragma once
// The time-threshold variables TEST_TIME_UNIT, TEST_TIME_INTEGRATION and
// TEST_TIME_DOCTEST, read when time reporting or enforcement is asked for.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/model/env_reader.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "platform/error.hpp"

namespace harness {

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
// Unicode. A malformed value is a fatal setting.
platform::Result<std::optional<ThresholdPair>, FatalSetting> read_threshold_pair(std::string_view name,
                                                                                const EnvReader& env);

// Reads the three variables in the order unit, integration, documentation;
// the first malformed one is the fatal setting, and those after it are not
// read.
platform::Result<TimeLimits, FatalSetting> make_time_limits(bool enforce, const EnvReader& env);

}  // namespace harness
