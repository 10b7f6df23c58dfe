#pragma once
// The body of a test's worker thread: runs the test function with the
// test's output captured, works out its outcome, and sends exactly one
// FinishedTest, whatever happens inside it:
//   - the test's thread is ended under it (pthread_exit, cancellation):
//     Failed with thread_ended_message and the output captured so far, sent
//     before the thread is gone; on Linux the forced unwind then goes on;
//   - the harness itself fails on the way (out of memory, say, while it
//     writes a failure report, works out the outcome or sends the result):
//     Failed with a message that names the step and what was thrown;
//   - even that cannot be sent: the process ends with status 101 and a
//     line on standard error naming the test, rather than leave the run
//     waiting for a result for ever.
// The worker puts the standard streams' state back as the run found it
// (restore_stream_state, harness/internal/capture/capture.hpp) before the result goes.

#include <cstddef>
#include <optional>

#include "harness/registration.hpp"
#include "harness/internal/model/run_event.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "platform/channel.hpp"

namespace harness {

using ResultChannel = platform::Channel<FinishedTest>;

inline constexpr const char* thread_ended_message =
    "the test's thread was ended (pthread_exit or cancellation) before the test finished";

// What a worker needs of the options; a copy, since a worker abandoned by a
// fail-fast stop outlives the run that started it.
struct WorkerSettings {
    bool no_capture = false;
    std::optional<TimeLimits> time_limits;
};

// A benchmark entry run as a plain test runs its body once. On the main
// thread (no thread could be started for the test) a test that ends its
// thread ends the run: stop_on_main_thread, status 101.
void run_one_test(const WorkerSettings& settings, std::size_t id, const RegisteredTest& test,
                  ResultChannel& results);

}  // namespace harness
