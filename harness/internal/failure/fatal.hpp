#pragma once
// Failures of the harness itself on the main thread (a malformed
// environment variable, a worker thread that cannot be started): reported
// like a test's failure, on standard error, then the process ends with 101.

#include <source_location>
#include <string>

namespace harness {

inline constexpr int failure_exit_status = 101;

[[noreturn]] void stop_on_main_thread(std::string message,
                                      std::source_location where = std::source_location::current());

}  // namespace harness
