// The running process on Win32: its id, its ends through the fail-fast
// interrupt and TerminateProcess, its parent's found in a process snapshot.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>

#include "platform/end_gate.hpp"
#include "platform/this_process.hpp"

namespace platform {

std::uint32_t current_process_id() { return GetCurrentProcessId(); }

Result<void> end_parent_process() {
    // The system keeps the parent's id in this process's entry of a
    // snapshot of all processes.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return Unexpected{last_os_error()};
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    DWORD parent = 0;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == self) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    if (parent == 0) return Unexpected{make_error(ErrorKind::NotFound, "no parent process found")};
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, parent);
    if (process == nullptr) return Unexpected{last_os_error()};
    const BOOL ended = TerminateProcess(process, 9);
    OsError error = last_os_error();
    CloseHandle(process);
    if (!ended) return Unexpected{error};
    return {};
}

void fail_fast() {
    // The __fastfail intrinsic (int 0x29, the code in ecx) that MinGW lacks:
    // the process ends at once with STATUS_STACK_BUFFER_OVERRUN
    // (0xC0000409), no handler or destructor runs. 7 is
    // FAST_FAIL_FATAL_APP_EXIT.
    asm volatile("int $0x29" : : "c"(7) : "memory");
    // Only reached where the system does not know the interrupt: an end of
    // this process's own, which the exit watch lets through.
    (void)detail::take_end_gate();
    TerminateProcess(GetCurrentProcess(), 0xC0000409);
    ExitProcess(0xC0000409);
}

void exit_process(int status) {
    // TerminateProcess on this process runs no atexit handlers, no static
    // destructors and no DLL detach code, any of which other threads may
    // still be using; stdio is flushed by hand first. Another end under
    // way (a crash being reported) is left to end the process; from here on
    // other ends wait for this one.
    (void)detail::take_end_gate();
    std::fflush(nullptr);
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
    // Not reached: termination of the calling process does not return.
    ExitProcess(static_cast<UINT>(status));
}

void detail::wait_for_process_end() noexcept {
    for (;;) Sleep(INFINITE);
}

}  // namespace platform
