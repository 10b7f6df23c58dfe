// Threads on _beginthreadex: the stack size as a reservation, names through
// SetThreadDescription where the system has it, ids from GetCurrentThreadId.
#include <windows.h>
#include <process.h>

#include <bit>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/thread.hpp"
#include "platform/win32/wide_text.hpp"

namespace platform {

struct Thread::State {
    HANDLE handle = nullptr;
    bool joined = false;
    std::optional<std::string> name;
    std::function<void()> body;
    // Written by the thread before it ends; read after the wait for its
    // handle, which orders the two.
    bool escaped_failure = false;
};

namespace {

thread_local std::optional<std::string> this_thread_name;

DWORD main_thread_id() {
    static const DWORD id = GetCurrentThreadId();
    return id;
}

// Static initialisation runs on the main thread; taking the id here fixes
// it before any other thread can ask first.
[[maybe_unused]] const DWORD recorded_main_thread_id = main_thread_id();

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

unsigned __stdcall run_thread(void* raw) {
    // The thread owns one reference to the state for as long as it runs.
    std::unique_ptr<std::shared_ptr<Thread::State>> owner(static_cast<std::shared_ptr<Thread::State>*>(raw));
    std::shared_ptr<Thread::State> state = std::move(*owner);
    owner.reset();

    if (state->name) {
        this_thread_name = state->name;
        set_os_thread_name(*state->name);
    }
    // The body and whatever it captured are released on this thread when it
    // ends, not when the last handle goes.
    std::function<void()> body = std::move(state->body);
    try {
        body();
    } catch (...) {
        state->escaped_failure = true;
    }
    body = nullptr;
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

}  // namespace

Result<Thread> Thread::start(std::optional<std::string> name, std::size_t stack_reservation,
                             std::function<void()> body) {
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    state->body = std::move(body);

    unsigned stack = stack_reservation > UINT_MAX ? UINT_MAX : static_cast<unsigned>(stack_reservation);
    auto* arg = new std::shared_ptr<State>(state);
    errno = 0;
    _doserrno = 0;
    SetLastError(ERROR_SUCCESS);
    // The thread goes through the C runtime's entry so that its per-thread
    // data is set up; a reservation, not a commit, as the stack size.
    std::uintptr_t handle = _beginthreadex(nullptr, stack, run_thread, arg, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (handle == 0) {
        int errno_value = errno;
        unsigned long win32_code = _doserrno != 0 ? _doserrno : GetLastError();
        delete arg;
        return Unexpected{start_error(errno_value, win32_code)};
    }
    state->handle = reinterpret_cast<HANDLE>(handle);
    return Thread(std::move(state));
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        if (joinable()) CloseHandle(state_->handle);
        state_ = std::move(other.state_);
    }
    return *this;
}

// Closing the handle of a running thread detaches it; the thread runs on.
Thread::~Thread() {
    if (joinable()) CloseHandle(state_->handle);
}

bool Thread::joinable() const { return state_ && !state_->joined; }

Result<Thread::JoinOutcome> Thread::join() {
    if (!joinable()) return Unexpected{make_error(ErrorKind::InvalidInput, "thread is not joinable")};
    if (GetCurrentThreadId() == GetThreadId(state_->handle)) {
        return Unexpected{make_error(ErrorKind::InvalidInput, "a thread cannot join itself")};
    }
    if (WaitForSingleObject(state_->handle, INFINITE) == WAIT_FAILED) return Unexpected{last_os_error()};
    CloseHandle(state_->handle);
    state_->handle = nullptr;
    state_->joined = true;
    return JoinOutcome{state_->escaped_failure};
}

std::optional<std::string> current_thread_name() {
    if (this_thread_name) return this_thread_name;
    if (is_main_thread()) return std::string("main");
    return std::nullopt;
}

bool is_main_thread() { return GetCurrentThreadId() == main_thread_id(); }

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
