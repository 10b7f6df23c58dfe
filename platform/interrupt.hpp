#pragma once
// Interrupts of the whole process from outside: SIGINT and SIGTERM on POSIX
// (Ctrl-C at a terminal, kill); a console control event on Windows
// (CTRL_C_EVENT, CTRL_BREAK_EVENT, CTRL_CLOSE_EVENT). A program that leaves
// things behind (temporary files, child processes) installs a clean-up that
// runs before such an interrupt ends it.

#include <cstdint>

#include "platform/error.hpp"

namespace platform {

// Runs on a thread of its own, never inside a signal handler: it may take
// locks, allocate, wait for other processes and remove files. It must not
// wait for anything that only the end of the process would bring.
using InterruptCleanup = void (*)() noexcept;

// The exit status a console interrupt gives a Windows process.
inline constexpr std::uint32_t control_c_exit_status = 0xC000013A;

// Installs the clean-up for the rest of the process; a later call replaces
// the clean-up and adds no second handler. On the first interrupt the
// clean-up runs once, and later interrupts wait for it. Then the process
// ends as the interrupt would have ended it without a handler: on POSIX
// the signal again, with its default action; on Windows exit status
// control_c_exit_status. No destructor runs, and buffered C stdio output is
// not flushed. Interrupts that come before the call end the process as
// they always do. An interrupt that the process was started with ignored
// stays ignored, as shells and make leave it: on POSIX a signal whose
// disposition is SIG_IGN when this is called; on Windows the system itself
// calls no handler for CTRL_C_EVENT in a process started with Ctrl-C
// disabled (CREATE_NEW_PROCESS_GROUP, or a parent that disabled it), while
// CTRL_BREAK_EVENT and CTRL_CLOSE_EVENT, which cannot be disabled so, are
// still handled.
Result<void> install_interrupt_cleanup(InterruptCleanup cleanup);

}  // namespace platform
