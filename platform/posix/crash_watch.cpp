// Crashes on POSIX: a handler for the signals that end a process with a
// core dump or an abort. It runs the watcher once, then puts the default
// action back and raises the signal again, so that the process ends by the
// signal as it would have.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/process_end.hpp"

namespace platform {

namespace {

struct WatchedSignal {
    int number;
    std::string_view description;
};

constexpr WatchedSignal watched_signals[] = {
    {SIGSEGV, "SIGSEGV (segmentation fault)"}, {SIGBUS, "SIGBUS (bus error)"},
    {SIGFPE, "SIGFPE (floating-point exception)"}, {SIGILL, "SIGILL (illegal instruction)"},
    {SIGABRT, "SIGABRT (abort)"},
};

std::atomic<CrashWatcher> installed_watcher{nullptr};
// The thread that runs the watcher: the first to crash.
std::atomic<pid_t> reporting_thread{0};

// Whether this thread runs the watcher. A thread that crashes while another
// runs it waits here for that one to end the process: going on to the
// default action would end it at once, cutting the report short. The
// reporting thread crashing again goes on, without the watcher.
bool runs_the_watcher() {
    const pid_t self = gettid();
    pid_t first = 0;
    if (reporting_thread.compare_exchange_strong(first, self)) return true;
    if (first == self) return false;
    for (;;) pause();
}

void restore_default(int number) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
}

void on_crash_signal(int number) {
    const int saved_errno = errno;
    CrashWatcher watcher = installed_watcher.load();
    if (watcher != nullptr && runs_the_watcher()) {
        for (const WatchedSignal& watched : watched_signals) {
            if (watched.number == number) watcher(watched.description);
        }
    }
    // Blocked while this handler runs, the signal is delivered with its
    // default action as the handler returns; a fault would also come back
    // when its instruction runs again.
    restore_default(number);
    raise(number);
    errno = saved_errno;
}

}  // namespace

void install_crash_watcher(CrashWatcher watcher) {
    installed_watcher.store(watcher);
    for (const WatchedSignal& watched : watched_signals) {
        struct sigaction action {};
        action.sa_handler = on_crash_signal;
        // On the thread's alternate stack where it has one
        // (platform/crash_stack.hpp): after an overflow its own has no room.
        action.sa_flags = SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        sigaction(watched.number, &action, nullptr);
    }
}

void write_crash_text(std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace platform
