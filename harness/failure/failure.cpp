/*
 * Raises test failures as exceptions, showing each to the installed hook first.
 */
#include "harness/failure.hpp"

#include <atomic>

namespace harness {

namespace {
std::atomic<FailureHook> installed_hook{nullptr};
}

void set_failure_hook(FailureHook hook) { installed_hook.store(hook); }

void raise_failure(std::string message, std::source_location where) {
    TestFailure failure(std::move(message), SourcePosition::from(where));
    // A single load, so test and call see the same hook.
    if (FailureHook hook = installed_hook.load()) hook(failure);
    throw failure;
}

}  // namespace harness
