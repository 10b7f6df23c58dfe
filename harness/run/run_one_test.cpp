// A test on its worker thread, from capture on to the result sent.
#include "harness/run/run_one_test.hpp"

#include <memory>
#include <string>

#include "harness/run/backtrace_text.hpp"
#include "harness/run/bencher.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/compute_outcome.hpp"
#include "harness/run/foreign_failure.hpp"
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
    auto buffer = std::make_shared<CaptureBuffer>();
    if (!settings.no_capture) set_capture_target(buffer);

    std::optional<platform::MonotonicClock::time_point> started;
    if (settings.time_limits) started = platform::monotonic_now();
    std::optional<FailurePayload> payload;
    try {
        auto call = [&] {
            if (auto text = call_test_function(test.function)) payload = FailurePayload::of_text(std::move(*text));
        };
        run_with_short_backtrace(call);
    } catch (...) {
        payload = settle_caught_exception(test.descriptor);
    }
    std::optional<ExecTime> exec_time;
    if (started) exec_time = std::chrono::duration_cast<ExecTime>(platform::monotonic_now() - *started);
    clear_capture_target();

    TestOutcome outcome = compute_outcome(test.descriptor, payload, settings.time_limits, exec_time);
    results.send(FinishedTest{id, test.descriptor, std::move(outcome), exec_time, buffer->take_out()});
}

}  // namespace harness
