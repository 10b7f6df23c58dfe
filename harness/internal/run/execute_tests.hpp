#pragma once
// The run loop: selects the tests, announces them, starts them on worker
// threads (up to the effective thread count at once), and hands every
// RunEvent, in order, to the handler on the calling thread.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "harness/internal/model/test_options.hpp"
#include "harness/registration.hpp"
#include "harness/internal/model/output_error.hpp"
#include "harness/internal/model/run_event.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "harness/internal/select/shard.hpp"

namespace harness {

using RunEventHandler = std::function<OutputResult(RunEvent event)>;
// Called before the loop waits for anything and before it starts a test:
// what the handler has held back of its output must go out by then
// (harness/internal/capture/standard_output.hpp). Its error ends the loop as
// the handler's do.
using PassOnOutput = std::function<OutputResult()>;

// tests: the whole table, in table order. thread_count: the effective
// thread count (harness/internal/run/effective_thread_count.hpp). seed: the
// shuffle seed in force (effective_seed, harness/internal/select/selection.hpp),
// announced and used to shuffle. long_running: how long a test
// runs, when several run at once, before TestRunningLong is emitted for it
// (long_running_notice in the product; tests pass less). The first error
// the handler returns ends the loop and is returned; tests still running
// are abandoned. shard: the run takes only its share of the selected tests
// (harness/internal/select/shard.hpp); the others count as filtered out.
OutputResult execute_tests(const TestOptions& options, std::uint64_t thread_count, std::optional<std::uint64_t> seed,
                           const std::vector<RegisteredTest>& tests, const RunEventHandler& handler,
                           std::chrono::nanoseconds long_running = long_running_notice,
                           std::optional<Shard> shard = std::nullopt, const PassOnOutput& pass_on = {});

}  // namespace harness
