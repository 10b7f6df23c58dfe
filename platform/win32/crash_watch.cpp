// Crashes on Windows: a hardware fault (through a vectored exception
// handler, which sees it before any frame's handler can lose it), any other
// unhandled structured exception (through the process's top-level
// exception filter), and abort() (through the C runtime's SIGABRT handler).
// After the watcher, an exception ends the process with its code as the
// exit status, without the debugger or error report the system would
// start; abort() ends as it always does. Code built with GCC cannot handle
// a hardware fault, so ending the process at the first sight of one loses
// nothing.
#include <windows.h>

#include <atomic>
#include <csignal>

#include "platform/process_end.hpp"

namespace platform {

namespace {

std::atomic<CrashWatcher> installed_watcher{nullptr};
// The thread that runs the watcher: the first to crash. No thread has id 0.
std::atomic<DWORD> reporting_thread{0};

// Whether this thread runs the watcher. A thread that crashes while another
// runs it waits here for that one to end the process: ending it itself
// would cut the report short. The reporting thread crashing again goes
// on, without the watcher.
bool runs_the_watcher() {
    const DWORD self = GetCurrentThreadId();
    DWORD first = 0;
    if (reporting_thread.compare_exchange_strong(first, self)) return true;
    if (first == self) return false;
    for (;;) Sleep(INFINITE);
}

void run_watcher(std::string_view description) {
    CrashWatcher watcher = installed_watcher.load();
    if (watcher != nullptr && runs_the_watcher()) watcher(description);
}

[[noreturn]] void end_with(DWORD code) {
    // "exception 0x" and eight hex digits, made without the heap.
    char text[] = "exception 0x00000000";
    constexpr char digits[] = "0123456789ABCDEF";
    for (int at = 0; at < 8; ++at) text[sizeof text - 2 - at] = digits[(code >> (4 * at)) & 0xF];
    run_watcher(std::string_view(text, sizeof text - 1));
    TerminateProcess(GetCurrentProcess(), code);
    ExitProcess(code);
}

bool is_hardware_fault(DWORD code) {
    switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_INT_OVERFLOW:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_FLT_DIVIDE_BY_ZERO:
    case EXCEPTION_FLT_INVALID_OPERATION:
    case EXCEPTION_FLT_OVERFLOW:
    case EXCEPTION_FLT_UNDERFLOW:
    case EXCEPTION_FLT_INEXACT_RESULT:
    case EXCEPTION_FLT_DENORMAL_OPERAND:
    case EXCEPTION_FLT_STACK_CHECK:
        return true;
    default:
        return false;
    }
}

LONG WINAPI on_first_sight(EXCEPTION_POINTERS* info) {
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (is_hardware_fault(code)) end_with(code);
    return EXCEPTION_CONTINUE_SEARCH;
}

LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS* info) { end_with(info->ExceptionRecord->ExceptionCode); }

void on_abort(int) {
    run_watcher("abort()");
    // abort() goes on to end the process when the handler returns.
    std::signal(SIGABRT, SIG_DFL);
}

}  // namespace

void install_crash_watcher(CrashWatcher watcher) {
    installed_watcher.store(watcher);
    AddVectoredExceptionHandler(1, on_first_sight);
    SetUnhandledExceptionFilter(on_unhandled_exception);
    std::signal(SIGABRT, on_abort);
}

void write_crash_text(std::string_view text) noexcept {
    HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() < (1u << 30) ? text.size() : (1u << 30));
        if (!WriteFile(handle, text.data(), chunk, &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

}  // namespace platform
