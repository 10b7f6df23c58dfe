#pragma once
// Watchers for the ends of a process that the code it runs can bring about
// behind the back of whoever runs it: a crash, and a call of exit or one of
// its kin. Each watcher runs first, on the thread that brought the end
// about, and may say what was going on; then the process ends as it would
// have without it (a crash), or as the watcher decides (an exit).
//
// One end at a time: the first end to come (a crash, a watched call, or
// the process's own exit_process) ends the process, and a thread that
// brings about another end meanwhile waits for it, so that the first
// one's report is never cut short by a second and the status is the
// first one's. An end inside the first, on the same thread (a crash in a
// watcher, the exit a watcher makes), goes on without a watcher.

#include <string_view>

namespace platform {

// A crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL or SIGABRT on POSIX (so also
// abort() and a failed C assert); on Windows a hardware fault or stack
// overflow in the executable's own code (at once: no frame's handler is
// asked), any other structured exception that nothing handles, and
// abort(). Runs inside a signal handler, or with the heap in an
// unknown state: it may write only through write_crash_text and
// write_crash_output, take no lock that another thread may hold (try-locks
// only), and allocate nothing. `description` names the crash, for example
// "SIGSEGV (segmentation fault)" or "exception 0xC0000005". Only the first
// end of the process runs it. After a stack overflow it runs in the room
// that thread was given (platform/crash_stack.hpp); on a thread without
// that room it may not run at all.
using CrashWatcher = void (*)(std::string_view description) noexcept;

// Installs the watcher for the rest of the process. After it returns, the
// process ends the way the crash would have ended it: the signal again
// with its default action on POSIX; on Windows the exception's code as the
// exit status, and abort()'s own end.
void install_crash_watcher(CrashWatcher watcher);

// Write to standard error and standard output with no buffer, lock or
// allocation: for the watchers. Errors are ignored; the process is ending.
void write_crash_text(std::string_view text) noexcept;
void write_crash_output(std::string_view text) noexcept;

// A call that ends the process, from anywhere in it (std::exit included,
// not the end of main): exit, _exit, _Exit and quick_exit on POSIX, and the
// exec family (execl, execlp, execle, execv, execvp, execvpe, execve,
// fexecve, execveat), which replaces the program and the run with it; on
// Windows exit, _exit and _Exit (msvcrt has no quick_exit), and through the
// executable's import table ExitProcess and TerminateProcess of this
// process. `function` names the call and `argument` is its argument as a
// line would show it: the status asked for, or the program an exec call
// names (fexecve's descriptor). Only calls in the process that installed
// the watcher reach it (not a child forked from it), and none once the
// process ends by its own exit_process. The watcher may end the process
// itself; when it returns, the call goes on as usual. The same rules as a
// crash watcher's hold for it: an exec call or _exit may come from a
// signal handler.
//
// An exec call in the watched process ends the run even when it would
// have failed: there is no telling before it is made. Not seen: a raw
// exit_group or execve system call (POSIX), NtTerminateProcess or
// RtlExitUserProcess (Windows), a call through an address from
// dlsym(RTLD_NEXT) or GetProcAddress, calls from a DLL's own import table,
// and a kill from outside.
using ExitWatcher = void (*)(std::string_view function, std::string_view argument) noexcept;

// Installs the watcher for the rest of the process. Only executables that
// link the harness_exit_watch target see the calls.
void install_exit_watcher(ExitWatcher watcher);

// Never returns: for a thread that must leave the end of the process to a
// watcher under way. Safe in a signal handler.
[[noreturn]] void wait_for_process_end() noexcept;

}  // namespace platform
