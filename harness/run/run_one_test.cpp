// A test on its worker thread, from capture on to the result sent.
#include "harness/run/run_one_test.hpp"

#include <string>
#include <utility>

#include "harness/run/bencher.hpp"
#include "harness/run/captured_call.hpp"
#include "harness/run/compute_outcome.hpp"
#include "harness/run/registry.hpp"
#include "platform/clock.hpp"

namespace harness {

namespace {

// A failure text the function returned, or nothing; a raised failure
// passes through.
std::optional<std::string> call_test_function(const TestFunction& function) {
    if (function.kind() == TestFunction::Kind::Benchmark) {
        Bencher timer(Bencher::Mode::Once);
        function.call_benchmark(timer);
        return std::nullopt;
    }
    return run_test_function(function);
}

}  // namespace

void run_one_test(const WorkerSettings& settings, std::size_t id, const RegisteredTest& test,
                  ResultChannel& results) {
    std::optional<platform::MonotonicClock::time_point> started;
    if (settings.time_limits) started = platform::monotonic_now();
    CapturedCall call =
        call_captured(test.descriptor, settings.no_capture, [&] { return call_test_function(test.function); });
    std::optional<ExecTime> exec_time;
    if (started) exec_time = std::chrono::duration_cast<ExecTime>(platform::monotonic_now() - *started);

    TestOutcome outcome = compute_outcome(test.descriptor, call.payload, settings.time_limits, exec_time);
    results.send(FinishedTest{id, test.descriptor, std::move(outcome), exec_time, std::move(call.captured)});
}

}  // namespace harness
