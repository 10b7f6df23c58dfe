// Threads on pthreads: stack size through the attributes, names through
// pthread_setname_np, the OS id through gettid.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <type_traits>

#include "platform/thread_backend.hpp"

namespace platform {

namespace {

// The portable state keeps the handle as an integer.
static_assert(std::is_integral_v<pthread_t> && sizeof(pthread_t) <= sizeof(std::uintptr_t));

pthread_t handle_of(const Thread::State& state) { return static_cast<pthread_t>(state.native); }

// Linux keeps 15 bytes of a thread name. The start is kept (it is what
// tools show first), cut back so that no UTF-8 sequence is split.
std::string os_thread_name(const std::string& name) {
    std::string shown = name.substr(0, std::min(name.find('\0'), name.size()));
    if (shown.size() <= 15) return shown;
    std::size_t end = 15;
    while (end > 0 && (static_cast<unsigned char>(shown[end]) & 0xC0) == 0x80) --end;
    return shown.substr(0, end);
}

std::size_t page_size() {
    long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<std::size_t>(size) : 4096;
}

std::size_t stack_size_for(std::size_t reservation) {
    std::size_t minimum = PTHREAD_STACK_MIN;
    std::size_t size = std::max(reservation, minimum);
    std::size_t page = page_size();
    if (size > SIZE_MAX - page) return size;
    return (size + page - 1) / page * page;
}

// pthread_self needs no system call, unlike gettid. Static initialisation
// runs on the main thread; asking here fixes the answer before any other
// thread can ask first.
pthread_t initial_thread() {
    static const pthread_t thread = pthread_self();
    return thread;
}

[[maybe_unused]] const pthread_t recorded_initial_thread = initial_thread();

void* thread_entry(void* start_argument) {
    run_started_thread(start_argument);
    return nullptr;
}

}  // namespace

namespace backend {

Result<void> start_thread(Thread::State& state, std::size_t stack_reservation, void* start_argument) {
    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0) return Unexpected{os_error_from_code(rc)};
    int rc = pthread_attr_setstacksize(&attr, stack_size_for(stack_reservation));
    pthread_t handle{};
    if (rc == 0) rc = pthread_create(&handle, &attr, thread_entry, start_argument);
    pthread_attr_destroy(&attr);
    // EAGAIN (the limit on threads or on memory for them) maps to WouldBlock.
    if (rc != 0) return Unexpected{os_error_from_code(rc)};
    state.native = static_cast<std::uintptr_t>(handle);
    return {};
}

void set_os_thread_name(const std::string& name) { pthread_setname_np(pthread_self(), os_thread_name(name).c_str()); }

void detach_thread(Thread::State& state) { pthread_detach(handle_of(state)); }

// Every end of a POSIX thread runs its end call: none to watch for.
Result<void> watch_thread_end(Thread::State&) { return {}; }

Result<void> join_thread(Thread::State& state) {
    if (int rc = pthread_join(handle_of(state), nullptr); rc != 0) return Unexpected{os_error_from_code(rc)};
    return {};
}

bool is_initial_thread() { return pthread_equal(pthread_self(), initial_thread()) != 0; }

Result<bool> try_join_thread(Thread::State& state) {
    const int rc = pthread_tryjoin_np(handle_of(state), nullptr);
    if (rc == EBUSY) return false;
    if (rc != 0) return Unexpected{os_error_from_code(rc)};
    return true;
}

}  // namespace backend

std::uint64_t current_thread_os_id() { return static_cast<std::uint64_t>(gettid()); }

std::size_t available_parallelism() {
    // The affinity mask is what this process may use; the set grows until
    // the kernel's mask fits in it.
    for (int cpus = CPU_SETSIZE; cpus <= (1 << 20); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (set == nullptr) break;
        std::size_t bytes = CPU_ALLOC_SIZE(cpus);
        int rc = sched_getaffinity(0, bytes, set);
        int count = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (rc == 0) {
            if (count > 0) return static_cast<std::size_t>(count);
            break;
        }
        if (errno != EINVAL) break;
    }
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 0;
}

}  // namespace platform
