#pragma once
// What a worker hands back when a test has ended, and the events the run
// hands to the report side, one at a time on the thread that drives it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "harness/descriptor.hpp"
#include "harness/internal/model/outcome.hpp"
#include "harness/internal/model/time_limits.hpp"

namespace harness {

struct FinishedTest {
    // 0, 1, 2, ... over the selected entries before any shuffling; ties a
    // result to its running test.
    std::size_t id = 0;
    TestDescriptor descriptor;  // as selected (its ignore flag may be cleared)
    TestOutcome outcome;
    std::optional<ExecTime> exec_time;  // only when time limits are present
    std::string captured;               // bytes; empty when capture is off
};

struct RunEvent {
    // Once, first: how many registered entries selection left out.
    struct FilteredOut {
        std::size_t count = 0;
    };
    // Once, second: how many entries were selected, and the seed when the
    // order is shuffled.
    struct RunStart {
        std::size_t count = 0;
        std::optional<std::uint64_t> shuffle_seed;
    };
    // Just before a test is started (also one that will be reported ignored).
    struct TestWaiting {
        TestDescriptor descriptor;
    };
    // A started test has been running for long_running_notice.
    struct TestRunningLong {
        TestDescriptor descriptor;
    };
    struct TestFinished {
        FinishedTest result;
    };

    using Variant = std::variant<FilteredOut, RunStart, TestWaiting, TestRunningLong, TestFinished>;
    Variant value;

    // From any one event: RunEvent e = RunEvent::FilteredOut{3};
    template <typename T>
        requires std::is_constructible_v<Variant, T>
    RunEvent(T v) : value(std::move(v)) {}
};

}  // namespace harness
