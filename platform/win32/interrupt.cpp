// Interrupts on Windows: a console control handler. The system calls it on
// a new thread of its own for each event, so the first call runs the
// clean-up itself, then ends the process with the status the default
// handler would have given; a later call waits for that end.
#include <windows.h>

#include <atomic>
#include <mutex>

#include "platform/end_gate.hpp"
#include "platform/interrupt.hpp"

namespace platform {

namespace {

std::atomic<InterruptCleanup> installed_cleanup{nullptr};
std::atomic<bool> interrupted{false};
std::mutex install_mutex;
bool handler_installed = false;

BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        break;
    default:
        // Log-off and shut-down: the next handler (the default one) decides.
        return FALSE;
    }
    if (interrupted.exchange(true)) {
        for (;;) Sleep(INFINITE);
    }
    if (InterruptCleanup cleanup = installed_cleanup.load()) cleanup();
    // Another end under way (a crash being reported) is left to end the
    // process; from here on other ends wait for this one, and the exit
    // watch lets this one through.
    (void)detail::take_end_gate();
    // As the default handler ends the process, but without running static
    // destructors or DLL detach code under threads that still run.
    TerminateProcess(GetCurrentProcess(), control_c_exit_status);
    ExitProcess(control_c_exit_status);
}

}  // namespace

Result<void> install_interrupt_cleanup(InterruptCleanup cleanup) {
    std::lock_guard lock(install_mutex);
    installed_cleanup.store(cleanup);
    if (handler_installed) return {};
    if (!SetConsoleCtrlHandler(on_console_event, TRUE)) return Unexpected{last_os_error()};
    handler_installed = true;
    return {};
}

}  // namespace platform
