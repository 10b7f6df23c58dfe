/*
 * Builds a TestFailure, shows it to the one process-wide hook, then throws it; with no hook
 * installed it is thrown unreported.
 */
#include "harness/failure.hpp"

#include <atomic>

#include "harness/internal/failure/package_root.hpp"

namespace harness {

namespace {
std::atomic<FailureHook> installed_hook{nullptr};
}

void set_failure_hook(FailureHook hook) { installed_hook.store(hook); }

void raise_failure(std::string message, std::source_location where) {
    SourcePosition position = SourcePosition::from(where);
    // The length is dropped here, which works because the result is a terminated suffix of file.
    position.file = relative_to_package_root(position.file).data();
    TestFailure failure(std::move(message), position);
    if (FailureHook hook = installed_hook.load()) hook(failure);
    throw failure;
}

}  // namespace harness
