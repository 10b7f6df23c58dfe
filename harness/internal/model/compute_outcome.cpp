/*
 * Settles a test's outcome in two steps. The should-panic expectation is first weighed against the
 * payload, which gives a pass, a plain failure or a failure whose message says what did not match.
 * compute_outcome then compares the running time with the critical threshold, a step that can only
 * turn a pass into TimedOut.
 */
#include "harness/internal/model/compute_outcome.hpp"

#include <string>

#include "harness/diagnostic.hpp"

namespace harness {
namespace {

std::string did_not_fail_message(const TestDescriptor& d) {
    std::string message = "test did not panic as expected";
    if (!d.source_path.empty()) {
        message += " at ";
        message += d.source_path;
        message += ':' + std::to_string(d.start_line) + ':' + std::to_string(d.start_col);
    }
    return message;
}

// The should-panic rules alone; the time rule comes after.
TestOutcome outcome_by_expectation(const TestDescriptor& d,
                                   const std::optional<FailurePayload>& payload) {
    using Kind = ShouldPanic::Kind;
    const ShouldPanic& expectation = d.should_panic;

    if (expectation.kind == Kind::No) {
        if (payload) return TestOutcome::Failed{};
        return TestOutcome::Ok{};
    }
    // Past this check the payload holds a value, which the dereferences below rely on.
    if (!payload) return TestOutcome::FailedWithMessage{did_not_fail_message(d)};
    if (expectation.kind == Kind::Yes) return TestOutcome::Ok{};

    if (!payload->text) {
        return TestOutcome::FailedWithMessage{
            "expected panic with string value,\n found non-string value: `" + payload->type_name +
            "`\n     expected substring: " + quoted(expectation.expected)};
    }
    // A case-sensitive substring search: "out of range" satisfies an expected "range", and an
    // empty expected text is found in any string.
    if (payload->text->find(expectation.expected) != std::string::npos) return TestOutcome::Ok{};
    return TestOutcome::FailedWithMessage{
        "panic did not contain expected string\n      panic message: " + quoted(*payload->text) +
        "\n expected substring: " + quoted(expectation.expected)};
}

}  // namespace

TestOutcome compute_outcome(const TestDescriptor& descriptor,
                            const std::optional<FailurePayload>& payload,
                            const std::optional<TimeLimits>& time_limits,
                            std::optional<ExecTime> exec_time) {
    TestOutcome outcome = outcome_by_expectation(descriptor, payload);
    // Only a pass can run out of time; a failure stays the failure it is.
    if (outcome.is<TestOutcome::Ok>() && time_limits && time_limits->enforce && exec_time &&
        reaches_critical(*time_limits, descriptor, *exec_time)) {
        return TestOutcome::TimedOut{};
    }
    return outcome;
}

}  // namespace harness
