#pragma once
// Waiting for a test's worker thread, and what its end does to the result.

#include <optional>

#include "harness/internal/model/run_event.hpp"
#include "platform/thread.hpp"

namespace harness {

inline constexpr const char* panicked_after_success_message = "panicked after reporting success";

// Joins the worker (when there is one): whether a failure escaped its
// thread.
bool join_worker(std::optional<platform::Thread>& worker);

// As join_worker when the worker's thread has ended already (or there is
// none); nothing while it runs.
std::optional<bool> join_ended_worker(std::optional<platform::Thread>& worker);

// A failure that escaped the thread after it sent its result turns an Ok
// outcome into FailedWithMessage; any other outcome stays.
void note_worker_end(bool escaped_failure, FinishedTest& result);

// Once the worker's result has come: both of the above.
void wait_for_worker(std::optional<platform::Thread>& worker, FinishedTest& result);

}  // namespace harness
