#pragma once
// How one test ended. Made once by the worker (or by the run for a test
// settled as ignored), then copied or moved to the report side unchanged.

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace harness {

// A benchmark's measurement, in nanoseconds per iteration.
struct BenchSummary {
    double median_ns = 0;
    double deviation_ns = 0;   // largest sample minus smallest
    std::uint64_t mb_per_s = 0;  // 0 when no throughput was measured
    double sum_ns = 0;           // all samples added up (the JUnit time)

    friend bool operator==(const BenchSummary&, const BenchSummary&) = default;
};

struct TestOutcome {
    struct Ok {
        friend bool operator==(const Ok&, const Ok&) = default;
    };
    // The test raised a failure or returned a failure text; its report, if
    // any, is in the captured output.
    struct Failed {
        friend bool operator==(const Failed&, const Failed&) = default;
    };
    // The harness worked out why the test failed; the report shows the text.
    struct FailedWithMessage {
        std::string message;
        friend bool operator==(const FailedWithMessage&, const FailedWithMessage&) = default;
    };
    struct Ignored {
        friend bool operator==(const Ignored&, const Ignored&) = default;
    };
    // Passed, but at or above its critical time while limits are enforced.
    struct TimedOut {
        friend bool operator==(const TimedOut&, const TimedOut&) = default;
    };
    struct Bench {
        BenchSummary summary;
        friend bool operator==(const Bench&, const Bench&) = default;
    };

    using Variant = std::variant<Ok, Failed, FailedWithMessage, Ignored, TimedOut, Bench>;
    Variant value;

    TestOutcome() = default;  // Ok
    // From any one variant: TestOutcome o = TestOutcome::Failed{};
    template <typename T>
        requires std::is_constructible_v<Variant, T>
    TestOutcome(T v) : value(std::move(v)) {}

    template <typename T>
    bool is() const { return std::holds_alternative<T>(value); }
    template <typename T>
    const T* get_if() const { return std::get_if<T>(&value); }

    // Failed, FailedWithMessage and TimedOut stop a fail-fast run, count
    // as failed and make the exit status 101.
    bool is_failure() const;

    friend bool operator==(const TestOutcome&, const TestOutcome&) = default;
};

}  // namespace harness
