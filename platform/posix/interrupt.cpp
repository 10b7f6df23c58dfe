// Interrupts on POSIX: the handler for SIGINT and SIGTERM only writes the
// signal's number to a pipe (the self-pipe), which is safe in a signal
// handler. A watcher thread, waiting on the pipe's other end, runs the
// clean-up, puts the default action back and raises the signal again, so
// that the process ends by the signal as it would have. The pipe's ends sit
// above the standard streams, so that a stream the process was started
// without never becomes the pipe: what is written to it must not pass for
// an interrupt.
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

#include "platform/end_gate.hpp"
#include "platform/interrupt.hpp"
#include "platform/thread.hpp"

namespace platform {

namespace {

constexpr int interrupt_signals[] = {SIGINT, SIGTERM};

std::atomic<InterruptCleanup> installed_cleanup{nullptr};
// The pipe's write end, written by the handler; -1 until it is set up.
std::atomic<int> wake_fd{-1};
std::mutex install_mutex;

void on_interrupt(int number) {
    const int saved_errno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // The end does not block: with the pipe full, the watcher has been woken
    // already, and later interrupts wait for it anyway.
    const int fd = wake_fd.load();
    if (fd >= 0) (void)::write(fd, &byte, 1);
    errno = saved_errno;
}

[[noreturn]] void end_by_signal(int number) {
    // Another end under way (a crash being reported) is left to end the
    // process; from here on other ends wait for this one.
    (void)platform::detail::take_end_gate();
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, number);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    // The default action of both signals ends the whole process, wherever
    // it is raised.
    raise(number);
    _exit(128 + number);
}

bool is_interrupt_signal(unsigned char byte) {
    for (int number : interrupt_signals) {
        if (byte == number) return true;
    }
    return false;
}

void watch(int read_fd) {
    unsigned char byte = 0;
    for (;;) {
        const ssize_t got = ::read(read_fd, &byte, 1);
        // Only the handler's bytes end the process; anything else is not
        // ours to act on.
        if (got == 1 && is_interrupt_signal(byte)) break;
        if (got == 1) continue;
        // The write end is never closed, so only an interrupted read comes
        // back without a byte.
        if (got < 0 && errno == EINTR) continue;
        return;
    }
    if (InterruptCleanup cleanup = installed_cleanup.load()) cleanup();
    end_by_signal(byte);
}

// The descriptor itself when it is above the standard streams; otherwise a
// copy above them (close-on-exec), the original closed. -1 on failure, with
// the descriptor closed all the same.
int above_standard_streams(int fd) {
    if (fd > STDERR_FILENO) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int saved_errno = errno;
    ::close(fd);
    errno = saved_errno;
    return moved;
}

Result<void> start_watching() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Unexpected{last_os_error()};
    for (int& fd : fds) fd = above_standard_streams(fd);
    if (fds[0] < 0 || fds[1] < 0) {
        OsError error = last_os_error();
        for (int fd : fds) {
            if (fd >= 0) ::close(fd);
        }
        return Unexpected{error};
    }
    const int flags = fcntl(fds[1], F_GETFL);
    if (flags < 0 || fcntl(fds[1], F_SETFL, flags | O_NONBLOCK) != 0) {
        OsError error = last_os_error();
        ::close(fds[0]);
        ::close(fds[1]);
        return Unexpected{error};
    }
    const int read_fd = fds[0];
    auto watcher = Thread::start(std::string("interrupt"), 256 * 1024, [read_fd] { watch(read_fd); });
    if (!watcher) {
        ::close(fds[0]);
        ::close(fds[1]);
        return Unexpected{watcher.error()};
    }
    // Released, the watcher runs on (detached) for the rest of the process.
    wake_fd.store(fds[1]);

    struct sigaction action {};
    action.sa_handler = on_interrupt;
    sigemptyset(&action.sa_mask);
    for (int number : interrupt_signals) sigaddset(&action.sa_mask, number);
    // Other threads' system calls go on where they can, rather than failing
    // with EINTR: the process is either ending or not interrupted at all.
    action.sa_flags = SA_RESTART;
    for (int number : interrupt_signals) {
        // Ignored when the process started (a shell's `trap '' INT`, a job
        // in the background of a script): left so, as shells and make
        // leave it, and so for the children too.
        struct sigaction inherited {};
        if (sigaction(number, nullptr, &inherited) != 0) return Unexpected{last_os_error()};
        if (inherited.sa_handler == SIG_IGN) continue;
        if (sigaction(number, &action, nullptr) != 0) return Unexpected{last_os_error()};
    }
    return {};
}

}  // namespace

Result<void> install_interrupt_cleanup(InterruptCleanup cleanup) {
    std::lock_guard lock(install_mutex);
    installed_cleanup.store(cleanup);
    if (wake_fd.load() >= 0) return {};
    return start_watching();
}

}  // namespace platform
