#pragma once
// One call of a test's function as the harness makes it: its output
// captured (unless capture is off), a failure raised in it caught and
// reported, and the captured bytes taken out at the end.
//
// A call can also end without returning: the thread it runs on is ended
// under it (pthread_exit, or a cancellation reaching a cancellation point).
// On Linux that is a forced unwind (abi::__forced_unwind), which must go on
// to the thread's end and which nothing here swallows; with winpthreads on
// Windows nothing unwinds at all, the thread just ends (its end call,
// platform/thread_end.hpp, still runs, on the abandoned stack). Either way
// the capture ends and the bytes so far are handed to the caller's
// ThreadEndedCall before the thread is gone.

#include <functional>
#include <optional>
#include <string>

#include "harness/descriptor.hpp"
#include "harness/failure.hpp"

namespace harness {

struct CapturedCall {
    std::optional<FailurePayload> payload;  // what the call failed with, if it did
    std::string captured;
    // The harness itself failed while settling the call's failure (its
    // failure report could not be written): what went wrong, to be the
    // test's outcome instead of what the rules make of the payload (which
    // is then set, so the call counts as failed). Empty when even that
    // could not be said.
    std::optional<std::string> harness_failure;
};

// Called at most once, on the call's thread, when that thread is ended
// during the call: capture is over by then, and the argument holds the
// bytes captured so far. The thread goes on ending when it returns. It
// must not throw (what it lets out is dropped).
using ThreadEndedCall = std::function<void(std::string captured)>;

// body returns a failure text, or nothing for success.
CapturedCall call_captured(const TestDescriptor& test, bool no_capture,
                           const std::function<std::optional<std::string>()>& body,
                           const ThreadEndedCall& on_thread_ended = {});

// The steps of a test's worker at which the harness itself can fail, for
// the harness's own tests (tests/harness/run), which inject a failure at
// each through the hook below.
enum class WorkerStep {
    StartTest,       // capture set up for the test, before it is called
    ReportFailure,   // the failure report of what the test let escape
    ComputeOutcome,  // the outcome rules
    SendResult,      // the result handed to the run
};

// Called at each step before it is taken; a hook that throws stands for
// the step failing there. None in a real run: nothing sets one outside the
// harness's own tests.
using WorkerFaultHook = void (*)(WorkerStep step);
void set_worker_fault_hook(WorkerFaultHook hook);
void worker_fault_point(WorkerStep step);

// "the harness failed while <the step>: <what the exception being handled
// says>", or an empty text when there is no memory even for that.
std::string worker_failure_message(WorkerStep step) noexcept;

}  // namespace harness
