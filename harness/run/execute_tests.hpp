#pragma once
// The run loop: selects the tests, announces them, starts them on worker
// threads (up to the effective thread count at once), and hands every
// RunEvent, in order, to the handler on the calling thread.

#include <chrono>
#include <functional>
#include <vector>

#include "harness/cli/test_options.hpp"
#include "harness/registration.hpp"
#include "harness/report/output_error.hpp"
#include "harness/run/run_event.hpp"
#include "harness/run/time_limits.hpp"

namespace harness {

using RunEventHandler = std::function<OutputResult(RunEvent event)>;

// tests: the whole table, in table order. long_running: how long a test
// runs, when several run at once, before TestRunningLong is emitted for it
// (long_running_notice in the product; tests pass less). The first error
// the handler returns ends the loop and is returned; tests still running
// are abandoned.
OutputResult execute_tests(const TestOptions& options, const std::vector<RegisteredTest>& tests,
                           const RunEventHandler& handler,
                           std::chrono::nanoseconds long_running = long_running_notice);

}  // namespace harness
