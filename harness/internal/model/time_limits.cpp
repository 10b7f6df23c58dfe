/*
 * Picks the warn and critical thresholds that belong to a descriptor's test kind and tells whether
 * a measured time has reached one of them. Each reach function asks the matching threshold
 * function and then the one shared comparison, so both levels follow the same rounding rule.
 */
#include "harness/internal/model/time_limits.hpp"

namespace harness {
namespace {

ThresholdPair pair_for(const TimeLimits& limits, TestType type) {
    switch (type) {
        case TestType::Unit: return limits.unit;
        case TestType::Integration: return limits.integration;
        case TestType::Documentation: return limits.documentation;
        // The unknown kind leaves the switch for the fixed pair below, whatever the limits hold.
        case TestType::Unknown: break;
    }
    return unknown_kind_thresholds;
}

// time >= threshold, exactly, without overflowing either count: with
// time = q ms + r (0 <= r < 1 ms), q*1ms + r >= t*1ms holds exactly when q >= t.
bool at_or_above(ExecTime time, Threshold threshold) {
    // Without this line a negative count would become a huge unsigned number in the cast below and
    // reach nearly every threshold.
    if (time.count() < 0) return threshold.count() == 0;
    const auto whole_ms =
        static_cast<std::uint64_t>(std::chrono::floor<std::chrono::milliseconds>(time).count());
    // With a threshold of 50, 50.9 ms floors to 50 and reaches it, while 49.999999 ms floors to 49
    // and does not.
    return whole_ms >= threshold.count();
}

}  // namespace

Threshold warn_threshold_for(const TimeLimits& limits, const TestDescriptor& descriptor) {
    return pair_for(limits, descriptor.test_type).warn;
}

Threshold critical_threshold_for(const TimeLimits& limits, const TestDescriptor& descriptor) {
    return pair_for(limits, descriptor.test_type).critical;
}

bool reaches_warn(const TimeLimits& limits, const TestDescriptor& descriptor, ExecTime time) {
    return at_or_above(time, warn_threshold_for(limits, descriptor));
}

bool reaches_critical(const TimeLimits& limits, const TestDescriptor& descriptor, ExecTime time) {
    return at_or_above(time, critical_threshold_for(limits, descriptor));
}

}  // namespace harness
