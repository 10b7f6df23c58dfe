#pragma once
// The body of a test's worker thread: runs the test function with the
// test's output captured, works out its outcome, and sends exactly one
// FinishedTest.

#include <cstddef>
#include <optional>

#include "harness/registration.hpp"
#include "harness/run/run_event.hpp"
#include "harness/run/time_limits.hpp"
#include "platform/channel.hpp"

namespace harness {

using ResultChannel = platform::Channel<FinishedTest>;

// What a worker needs of the options; a copy, since a worker abandoned by a
// fail-fast stop outlives the run that started it.
struct WorkerSettings {
    bool no_capture = false;
    std::optional<TimeLimits> time_limits;
};

// A benchmark entry run as a plain test runs its body once.
void run_one_test(const WorkerSettings& settings, std::size_t id, const RegisteredTest& test,
                  ResultChannel& results);

}  // namespace harness
