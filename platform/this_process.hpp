#pragma once
// The running process itself: its id, its ways of ending, and the end of
// the process that started it. Child processes are in platform/child.hpp.

#include <cstdint>

#include "platform/error.hpp"

namespace platform {

std::uint32_t current_process_id();

// Ends this process at once with the platform's fail-fast path: no
// destructors, no handlers (status 0xC0000409 on Windows, SIGABRT on POSIX).
[[noreturn]] void fail_fast();

// Ends this process with the status, flushing C stdio but running no
// destructors of other threads.
[[noreturn]] void exit_process(int status);

// Ends the process that started this one at once, as a kill does: nothing
// of it runs any more (SIGKILL on POSIX; on Windows TerminateProcess with
// status 9). For tools that stand in for a machine that takes the process
// away, to show what that process leaves behind.
Result<void> end_parent_process();

}  // namespace platform
