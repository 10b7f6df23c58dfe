/*
 * Turns threshold variables of the form "warn,critical" into the time limits of a run. Each
 * variable passes through three layers: one parses the text and reports what it found, the next
 * turns a malformed value into a fatal setting, and the last fills in the default where nothing
 * was set. No state is kept between calls; the environment is reached only through the reader
 * passed in.
 */
#include "harness/internal/cli/time_limit_variables.hpp"

#include "harness/internal/model/environment_variables.hpp"
#include "harness/internal/text/numbers.hpp"

namespace harness {
namespace {

MalformedThreshold not_a_number(std::string_view name, std::string_view part) {
    return {"Duration value in variable " + std::string(name) +
            " is expected to be a number, but got " + std::string(part)};
}

// The variable's pair, or fallback when it is absent, into pair; the fatal
// setting of a malformed value instead.
std::optional<FatalSetting> read_into(ThresholdPair& pair, std::string_view name, ThresholdPair fallback,
                                      const EnvReader& env) {
    // On a malformed value pair is left untouched. Otherwise it is replaced whole, so a variable
    // never mixes its own warn time with a default critical time.
    auto read = read_threshold_pair(name, env);
    if (!read) return read.error();
    pair = read.value().value_or(fallback);
    return std::nullopt;
}

}  // namespace

ThresholdReading inspect_threshold_variable(std::string_view name, const EnvReader& env) {
    const platform::EnvVar var = env(name);
    if (!var.is_set()) return std::monostate{};

    // This view and the two halves cut from it point into var, so whatever leaves the function
    // must be copied, as the messages do.
    const std::string_view value = var.value;
    const auto comma = value.find(',');
    if (comma == std::string_view::npos) {
        return MalformedThreshold{"Duration variable " + std::string(name) +
                                  " expected to have 2 numbers separated by comma, but got " +
                                  std::string(value)};
    }
    // The split is at the first comma: "500,1000" gives "500" and "1000", while any further comma
    // stays in the critical half.
    const std::string_view warn_text = value.substr(0, comma);
    const std::string_view critical_text = value.substr(comma + 1);

    // The warn half is checked first, so when both are bad the message quotes that one.
    const auto warn = parse_decimal_u64(warn_text);
    if (!warn) return not_a_number(name, warn_text);
    const auto critical = parse_decimal_u64(critical_text);
    if (!critical) return not_a_number(name, critical_text);

    // Equal times pass: "100,100" is accepted, "200,100" is malformed.
    if (warn.value() > critical.value()) {
        return MalformedThreshold{
            "Test execution warn time should be less or equal to the critical time"};
    }
    return ThresholdPair{Threshold{warn.value()}, Threshold{critical.value()}};
}

platform::Result<std::optional<ThresholdPair>, FatalSetting> read_threshold_pair(std::string_view name,
                                                                                const EnvReader& env) {
    ThresholdReading reading = inspect_threshold_variable(name, env);
    if (auto* malformed = std::get_if<MalformedThreshold>(&reading)) {
        return platform::Unexpected{FatalSetting(std::move(malformed->message))};
    }
    if (auto* pair = std::get_if<ThresholdPair>(&reading)) return std::optional<ThresholdPair>(*pair);
    return std::optional<ThresholdPair>();
}

platform::Result<TimeLimits, FatalSetting> make_time_limits(bool enforce, const EnvReader& env) {
    TimeLimits limits;
    // The flag is only stored; the variables are read and checked whether or not it is set.
    limits.enforce = enforce;
    using namespace variables;
    if (auto bad = read_into(limits.unit, test_time_unit, default_unit_thresholds, env)) {
        return platform::Unexpected{*bad};
    }
    if (auto bad = read_into(limits.integration, test_time_integration, default_integration_thresholds, env)) {
        return platform::Unexpected{*bad};
    }
    if (auto bad = read_into(limits.documentation, test_time_doctest, default_documentation_thresholds, env)) {
        return platform::Unexpected{*bad};
    }
    return limits;
}

}  // namespace harness
