// Threads on pthreads: stack size through the attributes, names through
// pthread_setname_np, the OS id through gettid.
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

#include <cxxabi.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/thread.hpp"

namespace platform {

struct Thread::State {
    pthread_t handle{};
    bool joined = false;
    std::optional<std::string> name;
    std::function<void()> body;
    // Written by the thread before it ends; read after pthread_join, which
    // orders the two.
    bool escaped_failure = false;
};

namespace {

thread_local std::optional<std::string> this_thread_name;

// Static initialisation runs on the main thread.
const pthread_t main_thread = pthread_self();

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

void* run_thread(void* raw) {
    // The thread owns one reference to the state for as long as it runs.
    std::unique_ptr<std::shared_ptr<Thread::State>> owner(static_cast<std::shared_ptr<Thread::State>*>(raw));
    std::shared_ptr<Thread::State> state = std::move(*owner);
    owner.reset();

    if (state->name) {
        this_thread_name = state->name;
        pthread_setname_np(pthread_self(), os_thread_name(*state->name).c_str());
    }
    // The body and whatever it captured are released on this thread when it
    // ends, not when the last handle goes.
    std::function<void()> body = std::move(state->body);
    try {
        body();
    } catch (abi::__forced_unwind&) {
        // Thread cancellation unwinds through here and must go on.
        throw;
    } catch (...) {
        state->escaped_failure = true;
    }
    body = nullptr;
    return nullptr;
}

}  // namespace

Result<Thread> Thread::start(std::optional<std::string> name, std::size_t stack_reservation,
                             std::function<void()> body) {
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    state->body = std::move(body);

    pthread_attr_t attr;
    if (int rc = pthread_attr_init(&attr); rc != 0) return Unexpected{os_error_from_code(rc)};
    int rc = pthread_attr_setstacksize(&attr, stack_size_for(stack_reservation));
    if (rc == 0) {
        auto* arg = new std::shared_ptr<State>(state);
        rc = pthread_create(&state->handle, &attr, run_thread, arg);
        if (rc != 0) delete arg;
    }
    pthread_attr_destroy(&attr);
    // EAGAIN (the limit on threads or on memory for them) maps to WouldBlock.
    if (rc != 0) return Unexpected{os_error_from_code(rc)};
    return Thread(std::move(state));
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        if (joinable()) pthread_detach(state_->handle);
        state_ = std::move(other.state_);
    }
    return *this;
}

Thread::~Thread() {
    if (joinable()) pthread_detach(state_->handle);
}

bool Thread::joinable() const { return state_ && !state_->joined; }

Result<Thread::JoinOutcome> Thread::join() {
    if (!joinable()) return Unexpected{make_error(ErrorKind::InvalidInput, "thread is not joinable")};
    if (int rc = pthread_join(state_->handle, nullptr); rc != 0) return Unexpected{os_error_from_code(rc)};
    state_->joined = true;
    return JoinOutcome{state_->escaped_failure};
}

std::optional<std::string> current_thread_name() {
    if (this_thread_name) return this_thread_name;
    if (is_main_thread()) return std::string("main");
    return std::nullopt;
}

bool is_main_thread() { return pthread_equal(pthread_self(), main_thread) != 0; }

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
