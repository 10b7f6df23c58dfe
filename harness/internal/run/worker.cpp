// A test on its worker thread, from capture on to the result sent.
#include "harness/internal/run/worker.hpp"

#include <cxxabi.h>

#include <string>
#include <utility>

#include "harness/bencher.hpp"
#include "harness/internal/capture/capture.hpp"
#include "harness/internal/run/captured_call.hpp"
#include "harness/internal/model/compute_outcome.hpp"
#include "harness/internal/failure/fatal.hpp"
#include "harness/internal/capture/standard_output.hpp"
#include "harness/registry.hpp"
#include "platform/clock.hpp"
#include "platform/this_process.hpp"
#include "platform/end_watchers.hpp"
#include "platform/thread.hpp"
#include "platform/thread_end.hpp"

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

void send_result(ResultChannel& results, FinishedTest finished) {
    worker_fault_point(WorkerStep::SendResult);
    results.send(std::move(finished));
}

TestOutcome failed_with(std::string message) noexcept {
    if (message.empty()) return TestOutcome::Failed{};
    return TestOutcome::FailedWithMessage{std::move(message)};
}

TestOutcome thread_ended_outcome() noexcept {
    try {
        return failed_with(thread_ended_message);
    } catch (...) {
        return TestOutcome::Failed{};
    }
}

// One test's run on its worker, and the one result it owes the run.
class Worker {
public:
    Worker(const WorkerSettings& settings, std::size_t id, const RegisteredTest& test, ResultChannel& results)
        : settings_(settings), id_(id), test_(test), results_(results) {}

    // Runs the test and sends its result. What it throws is the harness's
    // own failure at step_, and no result was sent.
    void run() {
        if (settings_.time_limits) started_ = platform::monotonic_now();
        CapturedCall call = call_captured(
            test_.descriptor, settings_.no_capture, [&] { return call_test_function(test_.function); },
            [this](std::string captured) {
                captured_ = std::move(captured);
                thread_ended();
            });
        note_exec_time();
        captured_ = std::move(call.captured);

        step_ = WorkerStep::ComputeOutcome;
        worker_fault_point(step_);
        TestOutcome outcome = call.harness_failure
                                  ? failed_with(std::move(*call.harness_failure))
                                  : compute_outcome(test_.descriptor, call.payload, settings_.time_limits, exec_time_);
        step_ = WorkerStep::SendResult;
        send(std::move(outcome));
    }

    // The test's thread is ending before the test finished.
    void thread_ended() noexcept {
        if (sent_) return;
        // The run loop itself is on the way out: nobody is left to receive
        // the result.
        if (platform::is_main_thread()) stop_with_main_thread();
        note_exec_time();
        settle(thread_ended_outcome());
    }

    // Inside the handler of what run() threw.
    void harness_failed() noexcept {
        if (sent_) return;
        settle(failed_with(worker_failure_message(step_)));
    }

private:
    [[noreturn]] void stop_with_main_thread() noexcept {
        try {
            stop_on_main_thread("test " + std::string(test_.descriptor.name) +
                                " ended the main thread, on which it ran because no thread could be started for "
                                "it (pthread_exit or cancellation); the run cannot go on");
        } catch (...) {
            platform::write_crash_text("error: a test ended the main thread; the run cannot go on\n");
            platform::exit_process(failure_exit_status);
        }
    }

    void note_exec_time() noexcept {
        if (started_ && !exec_time_) {
            exec_time_ = std::chrono::duration_cast<ExecTime>(platform::monotonic_now() - *started_);
        }
    }

    void send(TestOutcome outcome) {
        // Before the result goes: the next test may start once it is there.
        restore_stream_state();
        send_result(results_,
                    FinishedTest{id_, test_.descriptor, std::move(outcome), exec_time_, std::move(captured_)});
        sent_ = true;
    }

    // Sends the outcome; when that fails, a bare failure in its place (a
    // failed send has queued nothing, so it is still the only one).
    void settle(TestOutcome outcome) noexcept {
        try {
            send(std::move(outcome));
            return;
        } catch (...) {
        }
        try {
            send(TestOutcome::Failed{});
            return;
        } catch (...) {
        }
        // No result can reach the run: better an end with a reason than a
        // run that waits for ever. The report's held lines go out first.
        (void)take_standard_output_for_good();
        platform::write_crash_text("error: the harness could not send the result of test ");
        platform::write_crash_text(test_.descriptor.name);
        platform::write_crash_text(", so the run cannot go on\n");
        platform::exit_process(failure_exit_status);
    }

    const WorkerSettings& settings_;
    std::size_t id_;
    const RegisteredTest& test_;
    ResultChannel& results_;
    WorkerStep step_ = WorkerStep::StartTest;
    std::optional<platform::MonotonicClock::time_point> started_;
    std::optional<ExecTime> exec_time_;
    std::string captured_;
    bool sent_ = false;
};

}  // namespace

// Not checked for null references: GCC binds the handler's reference to a
// forced unwind (a foreign exception) to null, which UBSan reports.
[[gnu::no_sanitize("null")]] void run_one_test(const WorkerSettings& settings, std::size_t id,
                                               const RegisteredTest& test, ResultChannel& results) {
    Worker worker(settings, id, test, results);
    try {
        worker.run();
    } catch (abi::__forced_unwind&) {
        platform::forget_unwound_frames();
        // The thread was ended outside the test's call (a cancellation that
        // reached a cancellation point of the harness): settled the same
        // way, and the unwinding goes on to the thread's end.
        worker.thread_ended();
        throw;
    } catch (...) {
        worker.harness_failed();
    }
}

}  // namespace harness
