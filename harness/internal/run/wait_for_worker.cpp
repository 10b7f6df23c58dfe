/*
 * Turns the way a worker's thread ended into one flag, whether a failure escaped it, and lets that
 * flag correct the result the worker already sent.
 */
#include "harness/internal/run/wait_for_worker.hpp"

namespace harness {

bool join_worker(std::optional<platform::Thread>& worker) {
    if (!worker || !worker->joinable()) return false;
    auto joined = worker->join();
    return joined && joined.value().escaped_failure;
}

std::optional<bool> join_ended_worker(std::optional<platform::Thread>& worker) {
    if (!worker || !worker->joinable()) return false;
    auto joined = worker->try_join();
    // A failed try_join reads as ended with no escaped failure, as in join_worker; only an empty
    // value inside a successful result means the thread still runs.
    if (!joined) return false;
    if (!joined.value()) return std::nullopt;
    return joined.value()->escaped_failure;
}

void note_worker_end(bool escaped_failure, FinishedTest& result) {
    if (escaped_failure && result.outcome.is<TestOutcome::Ok>()) {
        result.outcome = TestOutcome::FailedWithMessage{panicked_after_success_message};
    }
}

void wait_for_worker(std::optional<platform::Thread>& worker, FinishedTest& result) {
    note_worker_end(join_worker(worker), result);
}

}  // namespace harness
