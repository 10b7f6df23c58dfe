/*
 * Settles a received result against how its thread ended; a worker that is absent or not joinable,
 * or a failed join, leaves it untouched.
 */
#include "harness/internal/run/wait_for_worker.hpp"

namespace harness {

void wait_for_worker(std::optional<platform::Thread>& worker, FinishedTest& result) {
    if (!worker || !worker->joinable()) return;
    auto joined = worker->join();
    if (joined && joined.value().escaped_failure && result.outcome.is<TestOutcome::Ok>()) {
        result.outcome = TestOutcome::FailedWithMessage{panicked_after_success_message};
    }
}

}  // namespace harness
