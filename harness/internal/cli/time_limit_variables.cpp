/*
 * Reads variables of the form "warn,critical" into threshold pairs, in three layers. Inspection
 * only classifies a value, read_threshold_pair turns a malformed one into a program stop, and
 * make_time_limits puts a default in place of a missing pair. Each variable falls back separately,
 * so setting one leaves the others at their defaults.
 */
#include "harness/internal/cli/time_limit_variables.hpp"

#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/text/numbers.hpp"

namespace harness {
namespace {

MalformedThreshold not_a_number(std::string_view name, std::string_view part) {
    return {"Duration value in variable " + std::string(name) +
            " is expected to be a number, but got " + std::string(part)};
}

}  // namespace

ThresholdReading inspect_threshold_variable(std::string_view name, const EnvReader& env) {
    const platform::EnvVar var = env(name);
    if (!var.is_set()) return std::monostate{};

    const std::string_view value = var.value;
    const auto comma = value.find(',');
    // A variable that is set but empty ends up here as malformed; it does not select the default.
    if (comma == std::string_view::npos) {
        return MalformedThreshold{"Duration variable " + std::string(name) +
                                  " expected to have 2 numbers separated by comma, but got " +
                                  std::string(value)};
    }
    const std::string_view warn_text = value.substr(0, comma);
    // Everything after the first comma belongs to the second part, so "1,2,3" fails on "2,3".
    const std::string_view critical_text = value.substr(comma + 1);

    const auto warn = parse_decimal_u64(warn_text);
    if (!warn) return not_a_number(name, warn_text);
    const auto critical = parse_decimal_u64(critical_text);
    if (!critical) return not_a_number(name, critical_text);

    // Equal times are allowed: "500,500" passes, "2000,500" does not.
    if (warn.value() > critical.value()) {
        return MalformedThreshold{
            "Test execution warn time should be less or equal to the critical time"};
    }
    return ThresholdPair{Threshold{warn.value()}, Threshold{critical.value()}};
}

std::optional<ThresholdPair> read_threshold_pair(std::string_view name, const EnvReader& env) {
    ThresholdReading reading = inspect_threshold_variable(name, env);
    if (auto* malformed = std::get_if<MalformedThreshold>(&reading)) {
        stop_on_main_thread(std::move(malformed->message));
    }
    if (auto* pair = std::get_if<ThresholdPair>(&reading)) return *pair;
    return std::nullopt;
}

// The variables are read whatever enforce says, so a malformed one stops the program even when
// limits are only reported.
TimeLimits make_time_limits(bool enforce, const EnvReader& env) {
    TimeLimits limits;
    limits.enforce = enforce;
    limits.unit = read_threshold_pair("TEST_TIME_UNIT", env).value_or(default_unit_thresholds);
    limits.integration = read_threshold_pair("TEST_TIME_INTEGRATION", env)
                             .value_or(default_integration_thresholds);
    limits.documentation = read_threshold_pair("TEST_TIME_DOCTEST", env)
                               .value_or(default_documentation_thresholds);
    return limits;
}

}  // namespace harness
