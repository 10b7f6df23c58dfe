/*
 * Reports a fatal message through the failure hook if one is set, otherwise in a fixed form on
 * stderr, then ends the process with the failure status.
 */
#include "harness/run/fatal.hpp"

#include <cstdio>

#include "harness/run/failure.hpp"
#include "platform/process.hpp"

namespace harness {

void stop_on_main_thread(std::string message, std::source_location where) {
    TestFailure failure(std::move(message), SourcePosition::from(where));
    if (FailureHook hook = failure_hook()) {
        hook(failure);
    } else {
        std::fprintf(stderr, "\nthread 'main' panicked at %s:%u:%u:\n%s\n", failure.where().file,
                     static_cast<unsigned>(failure.where().line), static_cast<unsigned>(failure.where().column),
                     failure.message().c_str());
    }
    // Pushes out what stderr still buffers, whichever branch wrote it, before the process ends.
    std::fflush(stderr);
    platform::exit_process(failure_exit_status);
}

}  // namespace harness
