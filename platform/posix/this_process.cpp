// The running process on POSIX: its id from getpid, its ends through
// abort and _exit, its parent's through kill.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/end_gate.hpp"
#include "platform/this_process.hpp"

namespace platform {

std::uint32_t current_process_id() { return static_cast<std::uint32_t>(getpid()); }

Result<void> end_parent_process() {
    if (::kill(getppid(), SIGKILL) != 0) return Unexpected{last_os_error()};
    return {};
}

void fail_fast() {
    // abort() would still run a handler installed for SIGABRT.
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGABRT, &fallback, nullptr);
    std::abort();
}

void exit_process(int status) {
    // Another end under way (a crash being reported) is left to end the
    // process; from here on other ends wait for this one.
    (void)detail::take_end_gate();
    // _exit runs no atexit handlers and no static destructors, which other
    // threads may still be using; stdio is flushed by hand first.
    std::fflush(nullptr);
    _exit(status);
}

void detail::wait_for_process_end() noexcept {
    for (;;) pause();
}

}  // namespace platform
