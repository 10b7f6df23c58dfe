#include "harness/internal/run/captured_call.hpp"

#include <cxxabi.h>

#include <atomic>
#include <memory>
#include <utility>

#include "harness/internal/capture/capture.hpp"
#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/failure/foreign_failure.hpp"
#include "harness/internal/run/running_tests.hpp"
#include "platform/thread.hpp"
#include "platform/thread_end.hpp"
#include "platform/thread_local_value.hpp"

namespace harness {

namespace {

std::atomic<WorkerFaultHook> fault_hook{nullptr};

class CallInProgress;

// The call running on this thread, for the thread's end call: set only while
// a call runs, so the end call finds one only when the thread ends inside it.
thread_local platform::ThreadLocalValue<CallInProgress*> call_in_progress;

void end_of_thread() noexcept;

// What a call holds that must be settled however the call ends: the capture
// buffer and the test's place among the running tests. Known to the
// thread's end call while it lives.
class CallInProgress {
public:
    CallInProgress(const TestDescriptor& test, const ThreadEndedCall& on_thread_ended)
        : buffer_(std::make_shared<CaptureBuffer>(std::string(test.name))), on_thread_ended_(on_thread_ended) {
        // Named if the process ends while it runs (a crash, exit).
        running_.emplace(test, buffer_);
        previous_ = std::exchange(call_in_progress.value, this);
        // Replaces the end call of spawn_platform_thread, which only
        // cleared the capture target; end_of_thread does that too.
        platform::call_at_thread_end(end_of_thread);
    }

    ~CallInProgress() { call_in_progress.value = previous_; }

    CallInProgress(const CallInProgress&) = delete;
    CallInProgress& operator=(const CallInProgress&) = delete;

    const std::shared_ptr<CaptureBuffer>& buffer() const { return buffer_; }

    // The call ended by returning.
    std::string take_out() {
        clear_capture_target();
        // A worker's thread stays its test's to its end (its thread_local
        // destructors); the main thread, which runs benchmarks and a test
        // no thread could be started for, goes back to the run.
        if (platform::is_main_thread()) leave_thread_test();
        return take_output();
    }

    // The thread ends inside the call: from the handler of the forced unwind
    // (Linux) or from the thread's end call (Windows, where nothing
    // unwinds and this object's destructor never runs). Once only.
    void thread_ended() noexcept {
        call_in_progress.value = previous_;
        if (ended_) return;
        ended_ = true;
        try {
            // Nothing the thread writes from here on lands in the buffer.
            clear_capture_target();
            std::string captured = take_output();
            if (on_thread_ended_) on_thread_ended_(std::move(captured));
        } catch (...) {
            // The caller's call must not throw; the thread ends all the same.
        }
    }

private:
    // No longer running, and what the test printed. A watcher writing the
    // process's end may still show the buffer: the bytes then stay in it.
    std::string take_output() {
        const bool still_shown = running_ && running_->release();
        running_.reset();
        return still_shown ? buffer_->copy_out() : buffer_->take_out();
    }

    std::shared_ptr<CaptureBuffer> buffer_;
    std::optional<RunningTest> running_;
    const ThreadEndedCall& on_thread_ended_;
    CallInProgress* previous_ = nullptr;
    bool ended_ = false;
};

// The thread's end call from the first captured call on: the call still in
// progress, if any, is settled, and the thread's capture target and test
// released.
void end_of_thread() noexcept {
    if (CallInProgress* call = std::exchange(call_in_progress.value, nullptr)) call->thread_ended();
    clear_capture_target();
    leave_thread_test();
}

// What the test let escape: its failure report (when nobody wrote one yet)
// and its payload. When the harness fails at that, the call still counts as
// failed, and what went wrong is the outcome. (no_sanitize: see
// call_captured.)
[[gnu::no_sanitize("null")]] void settle_escaped_failure(const TestDescriptor& test, CapturedCall& call) {
    try {
        worker_fault_point(WorkerStep::ReportFailure);
        call.payload = settle_caught_exception(test);
    } catch (abi::__forced_unwind&) {
        platform::forget_unwound_frames();
        throw;
    } catch (...) {
        call.payload = FailurePayload{};
        call.harness_failure = worker_failure_message(WorkerStep::ReportFailure);
    }
}

std::string_view step_text(WorkerStep step) {
    switch (step) {
        case WorkerStep::StartTest:
            return "starting the test";
        case WorkerStep::ReportFailure:
            return "writing the test's failure report";
        case WorkerStep::ComputeOutcome:
            return "working out the test's outcome";
        case WorkerStep::SendResult:
            return "sending the test's result";
    }
    return "starting the test";
}

}  // namespace

// Not checked for null references: GCC binds the handler's reference to a
// forced unwind (a foreign exception) to null, which UBSan reports.
[[gnu::no_sanitize("null")]] CapturedCall call_captured(const TestDescriptor& test, bool no_capture,
                                                         const std::function<std::optional<std::string>()>& body,
                                                         const ThreadEndedCall& on_thread_ended) {
    worker_fault_point(WorkerStep::StartTest);
    CallInProgress in_progress(test, on_thread_ended);
    if (!no_capture) set_capture_target(in_progress.buffer());
    CapturedCall call;
    try {
        try {
            auto run = [&] {
                if (auto text = body()) call.payload = FailurePayload::of_text(std::move(*text));
            };
            run_with_short_backtrace(run);
        } catch (abi::__forced_unwind&) {
            platform::forget_unwound_frames();
            throw;
        } catch (...) {
            settle_escaped_failure(test, call);
        }
    } catch (abi::__forced_unwind&) {
        platform::forget_unwound_frames();
        // pthread_exit or a cancellation, in the test or while its failure
        // was settled: not a failure to catch, the thread's end. It must
        // go on (a forced unwind that is not rethrown aborts the process).
        in_progress.thread_ended();
        throw;
    }
    call.captured = in_progress.take_out();
    return call;
}

void set_worker_fault_hook(WorkerFaultHook hook) { fault_hook.store(hook); }

void worker_fault_point(WorkerStep step) {
    if (WorkerFaultHook hook = fault_hook.load()) hook(step);
}

std::string worker_failure_message(WorkerStep step) noexcept {
    try {
        const FailurePayload what = payload_of_current_exception();
        std::string message = "the harness failed while ";
        message += step_text(step);
        message += ": ";
        message += what.text ? *what.text : what.type_name;
        return message;
    } catch (...) {
        return {};
    }
}

}  // namespace harness
