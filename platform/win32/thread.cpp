// Threads on _beginthreadex: the stack size as a reservation, names through
// SetThreadDescription where the system has it, ids from GetCurrentThreadId.
#include <windows.h>
#include <process.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "platform/thread_backend.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

namespace {

HANDLE handle_of(const Thread::State& state) { return reinterpret_cast<HANDLE>(state.native); }

unsigned __stdcall thread_entry(void* start_argument) {
    run_started_thread(start_argument);
    return 0;
}

// _beginthreadex reports through errno and the Win32 code it saw. Running
// out of threads or of memory for their stacks is the system's limit on
// threads: WouldBlock, so that callers can tell it from other failures.
OsError start_error(int errno_value, unsigned long win32_code) {
    OsError error = os_error_from_code(static_cast<int>(win32_code));
    switch (win32_code) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
    case ERROR_MAX_THRDS_REACHED:
    case ERROR_NO_PROC_SLOTS:
        error.kind = ErrorKind::WouldBlock;
        break;
    default:
        if (errno_value == EAGAIN) error.kind = ErrorKind::WouldBlock;
        break;
    }
    return error;
}

// On a thread of the system's pool, once the watched thread has ended.
// The state outlives the watch: the handle that holds it ends the watch
// before it lets go (join, detach).
void CALLBACK on_thread_end(void* state, BOOLEAN) {
    try {
        static_cast<Thread::State*>(state)->end_watch();
    } catch (...) {
        // Nothing may leave a call of the system's.
    }
}

// Waits for a call under way to return; none is made after.
void stop_end_watch(Thread::State& state) {
    if (state.end_watch_native == 0) return;
    UnregisterWaitEx(reinterpret_cast<HANDLE>(state.end_watch_native), INVALID_HANDLE_VALUE);
    state.end_watch_native = 0;
}

// Static initialisation runs on the main thread; asking here fixes the
// answer before any other thread can ask first.
DWORD initial_thread_id() {
    static const DWORD id = GetCurrentThreadId();
    return id;
}

[[maybe_unused]] const DWORD recorded_initial_thread_id = initial_thread_id();

// The handle of a thread that has ended, and the watch on its end.
void release_ended_thread(Thread::State& state) {
    stop_end_watch(state);
    CloseHandle(handle_of(state));
    state.native = 0;
}

}  // namespace

namespace backend {

Result<void> start_thread(Thread::State& state, std::size_t stack_reservation, void* start_argument) {
    unsigned stack = stack_reservation > UINT_MAX ? UINT_MAX : static_cast<unsigned>(stack_reservation);
    errno = 0;
    _doserrno = 0;
    SetLastError(ERROR_SUCCESS);
    // The thread goes through the C runtime's entry so that its per-thread
    // data is set up; a reservation, not a commit, as the stack size.
    std::uintptr_t handle =
        _beginthreadex(nullptr, stack, thread_entry, start_argument, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) {
        int errno_value = errno;
        unsigned long win32_code = _doserrno != 0 ? _doserrno : GetLastError();
        return Unexpected{start_error(errno_value, win32_code)};
    }
    state.native = handle;
    return {};
}

// SetThreadDescription came with Windows 10 1607 and MinGW's headers do not
// declare it, so it is looked up when needed; without it threads stay
// nameless to debuggers, which changes nothing else.
void set_os_thread_name(const std::string& name) {
    using SetThreadDescriptionFn = HRESULT(WINAPI*)(HANDLE, PCWSTR);
    static const auto set_description = [] {
        HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        FARPROC found = kernel32 != nullptr ? GetProcAddress(kernel32, "SetThreadDescription") : nullptr;
        return reinterpret_cast<SetThreadDescriptionFn>(reinterpret_cast<void*>(found));
    }();
    if (set_description == nullptr) return;
    if (auto wide = win32::to_wide(name)) set_description(GetCurrentThread(), wide->c_str());
}

// Closing the handle of a running thread detaches it; the thread runs on.
void detach_thread(Thread::State& state) {
    stop_end_watch(state);
    CloseHandle(handle_of(state));
}

Result<void> join_thread(Thread::State& state) {
    if (GetCurrentThreadId() == GetThreadId(handle_of(state))) {
        return Unexpected{make_error(ErrorKind::InvalidInput, "a thread cannot join itself")};
    }
    if (WaitForSingleObject(handle_of(state), INFINITE) == WAIT_FAILED) return Unexpected{last_os_error()};
    release_ended_thread(state);
    return {};
}

bool is_initial_thread() { return GetCurrentThreadId() == initial_thread_id(); }

Result<bool> try_join_thread(Thread::State& state) {
    switch (WaitForSingleObject(handle_of(state), 0)) {
    case WAIT_OBJECT_0:
        release_ended_thread(state);
        return true;
    case WAIT_TIMEOUT:
        return false;
    default:
        return Unexpected{last_os_error()};
    }
}

// The system's thread pool waits on the thread's handle, which is
// signalled once the thread has ended, however it ended.
Result<void> watch_thread_end(Thread::State& state) {
    HANDLE wait = nullptr;
    if (!RegisterWaitForSingleObject(&wait, handle_of(state), on_thread_end, &state, INFINITE, WT_EXECUTEONLYONCE)) {
        return Unexpected{last_os_error()};
    }
    state.end_watch_native = reinterpret_cast<std::uintptr_t>(wait);
    return {};
}

}  // namespace backend

std::uint64_t current_thread_os_id() { return GetCurrentThreadId(); }

std::size_t available_parallelism() {
    // The affinity mask is what this process may use. It is zero when the
    // process has threads in more than one processor group; then every
    // active processor counts.
    DWORD_PTR process_mask = 0;
    DWORD_PTR system_mask = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process_mask, &system_mask) && process_mask != 0) {
        return static_cast<std::size_t>(std::popcount(static_cast<std::uint64_t>(process_mask)));
    }
    return GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
}

}  // namespace platform
