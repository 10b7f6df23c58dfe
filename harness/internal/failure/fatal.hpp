#pragma once
// Failures of the harness itself on the main thread (a malformed
// environment variable, a worker thread that cannot be started): reported
// like a test's failure, on standard error, then the process ends with 101.

#include <source_location>
#include <string>

#include "harness/failure.hpp"

namespace harness {

inline constexpr int failure_exit_status = 101;

// A setting the program cannot go on with, found where the process must not
// end: a malformed environment variable, a wall clock set before 1970, a
// standard output that the help screen cannot be written to. It travels
// back as a value to the entry, which stops with it. where is the place
// that found it, which its failure report names.
struct FatalSetting {
    explicit FatalSetting(std::string message, std::source_location found = std::source_location::current())
        : message(std::move(message)), where(SourcePosition::from(found)) {}

    std::string message;
    SourcePosition where;
};

// Writes the failure report of the main thread to standard error and ends
// the process with failure_exit_status.
[[noreturn]] void stop_on_main_thread(const FatalSetting& setting);

// The same for a failure found where it may end the process at once.
[[noreturn]] void stop_on_main_thread(std::string message,
                                      std::source_location where = std::source_location::current());

}  // namespace harness
