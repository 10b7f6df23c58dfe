// The linker's --wrap=exit, --wrap=_exit and --wrap=_Exit (set by the
// harness_exit_watch target) send every call of these in the executable
// here, the C runtime's own exit after main returns included; __real_NAME
// is the original. (In C++, MinGW's headers make _Exit an inline function
// of the caller's own that calls _exit, which comes here as _exit; C code
// calls the library's _Exit.)
//
// ExitProcess and TerminateProcess are called through the executable's
// import table, which --wrap does not reach: their slots there are pointed
// at the watched forms while the executable starts, before any thread of
// its own runs. TerminateProcess is watched only when it ends this
// process; every other call goes straight on. Calls from DLLs (the C
// runtime's own exit ends that way) go through their own tables and
// straight to the system, as do calls through an address from
// GetProcAddress, and NtTerminateProcess.
#include <windows.h>

#include <cstring>

#include "platform/exit_watch_relay.hpp"

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __real__exit(int status);
extern "C" [[noreturn]] void __real__Exit(int status);

namespace {

void watch_exit_status(std::string_view function, int status) {
    char digits[16];
    platform::detail::watch_exit(function, platform::detail::status_argument(digits, status));
}

}  // namespace

extern "C" [[noreturn]] void __wrap_exit(int status) {
    watch_exit_status("exit", status);
    __real_exit(status);
}

extern "C" [[noreturn]] void __wrap__exit(int status) {
    watch_exit_status("_exit", status);
    __real__exit(status);
}

extern "C" [[noreturn]] void __wrap__Exit(int status) {
    watch_exit_status("_Exit", status);
    __real__Exit(status);
}

namespace {

using ExitProcessFunction = void(WINAPI*)(UINT);
using TerminateProcessFunction = BOOL(WINAPI*)(HANDLE, UINT);

// The system's functions, as the import table held them.
ExitProcessFunction system_exit_process = nullptr;
TerminateProcessFunction system_terminate_process = nullptr;

[[noreturn]] void WINAPI watched_exit_process(UINT status) {
    watch_exit_status("ExitProcess", static_cast<int>(status));
    system_exit_process(status);
    __builtin_unreachable();
}

BOOL WINAPI watched_terminate_process(HANDLE process, UINT status) {
    // The pseudo-handle of GetCurrentProcess, or any handle to this process.
    if (process == GetCurrentProcess() || GetProcessId(process) == GetCurrentProcessId()) {
        watch_exit_status("TerminateProcess", static_cast<int>(status));
    }
    return system_terminate_process(process, status);
}

struct Watched {
    const char* name;
    void* watched_form;
    void** system_form;
};

const Watched watched_imports[] = {
    {"ExitProcess", reinterpret_cast<void*>(&watched_exit_process), reinterpret_cast<void**>(&system_exit_process)},
    {"TerminateProcess", reinterpret_cast<void*>(&watched_terminate_process),
     reinterpret_cast<void**>(&system_terminate_process)},
};

const Watched* watched_import(const char* name) {
    for (const Watched& watched : watched_imports) {
        if (std::strcmp(name, watched.name) == 0) return &watched;
    }
    return nullptr;
}

// Points each of the executable's import-table slots for KERNEL32's
// watched functions at their watched forms (the linker may give one DLL
// more than one import descriptor). A slot that cannot be made writable is
// left as it is: calls through it go to the system unwatched.
void watch_imports() {
    auto* const base = reinterpret_cast<unsigned char*>(GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return;
    for (auto* module = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress); module->Name != 0;
         ++module) {
        if (lstrcmpiA(reinterpret_cast<const char*>(base + module->Name), "kernel32.dll") != 0) continue;
        // Without the names (OriginalFirstThunk), no slot can be told apart.
        if (module->OriginalFirstThunk == 0) continue;
        const auto* names = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + module->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + module->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* by_name = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            const Watched* watched = watched_import(reinterpret_cast<const char*>(by_name->Name));
            if (watched == nullptr) continue;
            auto* slot = reinterpret_cast<void**>(&slots->u1.Function);
            DWORD protection = 0;
            if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) continue;
            if (*watched->system_form == nullptr) *watched->system_form = *slot;
            *slot = watched->watched_form;
            DWORD ignored = 0;
            (void)VirtualProtect(slot, sizeof *slot, protection, &ignored);
        }
    }
}

// While the executable starts, before main and before any thread of its own.
const bool imports_watched = (watch_imports(), true);

}  // namespace
