// The linker's --wrap=exit, --wrap=_exit and --wrap=_Exit (set by the
// harness_exit_watch target) send every call of these in the executable
// here, the C runtime's own exit after main returns included; __real_NAME
// is the original. (In C++, MinGW's headers make _Exit an inline function
// of the caller's own that calls _exit, which comes here as _exit; C code
// calls the library's _Exit.)
//
// ExitProcess is called through the executable's import table, which
// --wrap does not reach: its slot there is pointed at watched_exit_process
// while the executable starts, before any thread of its own runs. Calls
// from DLLs (the C runtime's own exit ends that way) go through their own
// tables and straight to the system, as do calls through an address from
// GetProcAddress.
#include <windows.h>

#include <cstring>

#include "platform/exit_watch_relay.hpp"

extern "C" [[noreturn]] void __real_exit(int status);
extern "C" [[noreturn]] void __real__exit(int status);
extern "C" [[noreturn]] void __real__Exit(int status);

extern "C" [[noreturn]] void __wrap_exit(int status) {
    platform::detail::watch_exit("exit", status);
    __real_exit(status);
}

extern "C" [[noreturn]] void __wrap__exit(int status) {
    platform::detail::watch_exit("_exit", status);
    __real__exit(status);
}

extern "C" [[noreturn]] void __wrap__Exit(int status) {
    platform::detail::watch_exit("_Exit", status);
    __real__Exit(status);
}

namespace {

using ExitProcessFunction = void(WINAPI*)(UINT);

// The system's ExitProcess, as the import table held it.
ExitProcessFunction system_exit_process = nullptr;

[[noreturn]] void WINAPI watched_exit_process(UINT status) {
    platform::detail::watch_exit("ExitProcess", static_cast<int>(status));
    system_exit_process(status);
    __builtin_unreachable();
}

// Points each of the executable's import-table slots for KERNEL32's
// ExitProcess at the watcher (the linker may give one DLL more than one
// import descriptor). A slot that cannot be made writable is left as it
// is: calls through it go to the system unwatched.
void watch_exit_process() {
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
            if (std::strcmp(reinterpret_cast<const char*>(by_name->Name), "ExitProcess") != 0) continue;
            auto* slot = reinterpret_cast<ExitProcessFunction*>(&slots->u1.Function);
            DWORD protection = 0;
            if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) continue;
            if (system_exit_process == nullptr) system_exit_process = *slot;
            *slot = &watched_exit_process;
            DWORD ignored = 0;
            (void)VirtualProtect(slot, sizeof *slot, protection, &ignored);
        }
    }
}

// While the executable starts, before main and before any thread of its own.
const bool exit_process_watched = (watch_exit_process(), true);

}  // namespace
