#pragma once
// Failures that cannot be carried back to whoever would catch them: one
// raised while the thread is unwinding an earlier one (for example in a
// destructor during unwinding), and anything that ends in std::terminate
// (an exception leaving a noexcept function or a destructor, a thread
// started with std::thread that throws). They end the process:
//   1. the capture guard, when capture is installed: standard error and
//      standard output are held for good, and the thread's captured bytes
//      so far are written to standard output;
//   2. the failure report on standard error (unless the failure was
//      already reported where it was raised);
//   3. "thread caused non-unwinding panic. aborting.\n" on standard error;
//   4. the platform's fail-fast end (SIGABRT on POSIX, 0xC0000409 on
//      Windows).

#include <string_view>

#include "harness/internal/failure/failure_report.hpp"

namespace harness {

inline constexpr std::string_view non_unwinding_line = "thread caused non-unwinding panic. aborting.\n";

// The steps above for a failure reported now. handling_earlier_failure
// asks for the full backtrace of a failure raised during the clean-up of
// another.
[[noreturn]] void abort_non_unwinding(std::string_view message, const SourcePosition& where,
                                      bool handling_earlier_failure);

// The steps above for a failure whose report was already written.
[[noreturn]] void abort_non_unwinding_reported();

// The terminate handler that install_failure_reporter installs.
[[noreturn]] void handle_terminate() noexcept;

}  // namespace harness
