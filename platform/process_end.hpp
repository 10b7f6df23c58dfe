#pragma once
// Watchers for the ends of a process that the code it runs can bring about
// behind the back of whoever runs it: a crash, and a call of exit or one of
// its kin. Each watcher runs first, on the thread that brought the end
// about, and may say what was going on; then the process ends as it would
// have without it (a crash), or as the watcher decides (an exit).

#include <string_view>

namespace platform {

// A crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT on POSIX (so also
// abort() and a failed C assert); on Windows a hardware fault or stack
// overflow in the executable's own code (at once: no frame's handler is
// asked), any other structured exception that nothing handles, and
// abort(). Runs inside a signal handler, or with the heap in an
// unknown state: it may write only through write_crash_text, take no lock
// that another thread may hold (try-locks only), and allocate nothing.
// `description` names the crash, for example "SIGSEGV (segmentation
// fault)" or "exception 0xC0000005". Only the first crashing thread runs it.
// After a stack overflow it runs in the room that thread was given
// (platform/crash_stack.hpp); on a thread without that room it may not
// run at all.
using CrashWatcher = void (*)(std::string_view description) noexcept;

// Installs the watcher for the rest of the process. After it returns, the
// process ends the way the crash would have ended it: the signal again
// with its default action on POSIX; on Windows the exception's code as the
// exit status, and abort()'s own end.
void install_crash_watcher(CrashWatcher watcher);

// Writes to standard error with no buffer, lock or allocation: for crash
// watchers. Errors are ignored; the process is ending.
void write_crash_text(std::string_view text) noexcept;

// A call of exit, _exit, _Exit or quick_exit (POSIX; msvcrt has none), or
// on Windows ExitProcess through the executable's import table, from
// anywhere in the process (std::exit included, not the end of main):
// `function` names the call. Only calls in the process that installed the
// watcher reach it (not a child forked from it), and none once the process
// ends by its own exit_process. The watcher may end the process itself;
// when it returns, the call goes on as usual.
using ExitWatcher = void (*)(std::string_view function, int status) noexcept;

// Installs the watcher for the rest of the process. Only executables that
// link the harness_exit_watch target see the calls.
void install_exit_watcher(ExitWatcher watcher);

}  // namespace platform
