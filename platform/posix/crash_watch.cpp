// Crashes on POSIX: a handler for the signals that end a process with a
// core dump or an abort. It runs the watcher once, then puts the default
// action back and raises the signal again, so that the process ends by the
// signal as it would have.
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

#include "platform/end_gate.hpp"
#include "platform/end_watchers.hpp"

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

// Whether this thread runs the watcher: the first to end the process
// (platform/end_gate.hpp). A thread that crashes while another end is
// under way (another crash's report, an exit call's line) waits at the
// gate for that end: going on to the default action would end the process
// at once, cutting the report short. A thread crashing inside an end of
// its own goes on, without the watcher.
bool runs_the_watcher() { return platform::detail::take_end_gate() == platform::detail::EndGate::Taken; }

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

namespace {

void write_all_or_give_up(int fd, std::string_view text) noexcept {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void write_crash_text(std::string_view text) noexcept { write_all_or_give_up(STDERR_FILENO, text); }

void write_crash_output(std::string_view text) noexcept { write_all_or_give_up(STDOUT_FILENO, text); }

}  // namespace platform
