// Crashes on Windows: a hardware fault or stack overflow in this
// executable's own code (through a vectored exception handler, which sees
// it before any frame's handler can lose it), any other unhandled
// structured exception (through the process's top-level exception filter),
// and abort() (through the C runtime's SIGABRT handler). After the watcher,
// an exception ends the process with its code as the exit status, without
// the debugger or error report the system would start; abort() ends as it
// always does. Code built with GCC cannot handle a hardware fault, so
// ending the process at the first sight of one in our code loses nothing;
// a fault in the system's code (or a DLL's) is its own to handle, as
// IsBadReadPtr does, and reaches the filter only when nothing does.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <csignal>

#include "platform/end_gate.hpp"
#include "platform/end_watchers.hpp"

namespace platform {

namespace {

std::atomic<CrashWatcher> installed_watcher{nullptr};

// Whether this thread runs the watcher: the first to end the process
// (platform/end_gate.hpp). A thread that crashes while another end is
// under way (another crash's report, an exit call's line) waits at the
// gate for that end: ending the process itself would cut the report
// short. A thread crashing inside an end of its own goes on, without the
// watcher.
bool runs_the_watcher() { return platform::detail::take_end_gate() == platform::detail::EndGate::Taken; }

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
    case EXCEPTION_STACK_OVERFLOW:
        return true;
    default:
        return false;
    }
}

// This executable's image in memory, set before the handler is added; the
// static build holds all of our code and its runtime.
std::atomic<std::uintptr_t> image_start{0};
std::atomic<std::uintptr_t> image_end{0};

void note_own_image() {
    auto* image = reinterpret_cast<const unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    image_start.store(reinterpret_cast<std::uintptr_t>(image));
    image_end.store(reinterpret_cast<std::uintptr_t>(image) + nt->OptionalHeader.SizeOfImage);
}

bool in_own_image(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    return at >= image_start.load() && at < image_end.load();
}

LONG WINAPI on_first_sight(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD& record = *info->ExceptionRecord;
    if (is_hardware_fault(record.ExceptionCode) && in_own_image(record.ExceptionAddress)) {
        end_with(record.ExceptionCode);
    }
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
    note_own_image();
    AddVectoredExceptionHandler(1, on_first_sight);
    SetUnhandledExceptionFilter(on_unhandled_exception);
    std::signal(SIGABRT, on_abort);
}

namespace {

void write_all_or_give_up(DWORD stream, std::string_view text) noexcept {
    HANDLE handle = GetStdHandle(stream);
    while (!text.empty()) {
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(text.size() < (1u << 30) ? text.size() : (1u << 30));
        if (!WriteFile(handle, text.data(), chunk, &written, nullptr) || written == 0) return;
        text.remove_prefix(written);
    }
}

}  // namespace

void write_crash_text(std::string_view text) noexcept { write_all_or_give_up(STD_ERROR_HANDLE, text); }

void write_crash_output(std::string_view text) noexcept { write_all_or_give_up(STD_OUTPUT_HANDLE, text); }

}  // namespace platform
