#pragma once
// Waiting for a test's worker thread once its result has come.

#include <optional>

#include "harness/internal/model/run_event.hpp"
#include "platform/thread.hpp"

namespace harness {

inline constexpr const char* panicked_after_success_message = "panicked after reporting success";

// Joins the worker (when there is one). A failure that escaped the thread
// after it sent its result turns an Ok outcome into FailedWithMessage;
// any other outcome stays.
void wait_for_worker(std::optional<platform::Thread>& worker, FinishedTest& result);

}  // namespace harness
