// Threads: what both platforms share (the state a handle and its thread
// hold together, the thread's entry, names and the main thread); the
// backends start, join and detach the thread itself.
#include "platform/thread.hpp"

#include <cxxabi.h>

#include <new>
#include <utility>

#include "platform/thread_backend.hpp"
#include "platform/thread_end.hpp"
#include "platform/thread_local_value.hpp"

namespace platform {

namespace {

// Points into the running thread's state, which the thread holds for as
// long as it runs; cleared before the thread lets go of it.
thread_local ThreadLocalValue<const std::string*> this_thread_name;

struct ForgetThreadName {
    ~ForgetThreadName() { this_thread_name.value = nullptr; }
};

}  // namespace

// Not checked for null references: GCC binds the handler's reference to a
// forced unwind (a foreign exception) to null, which UBSan reports.
[[gnu::no_sanitize("null")]] void run_started_thread(void* start_argument) {
    // The thread owns one reference to the state for as long as it runs.
    std::unique_ptr<std::shared_ptr<Thread::State>> owner(static_cast<std::shared_ptr<Thread::State>*>(start_argument));
    std::shared_ptr<Thread::State> state = std::move(*owner);
    owner.reset();

    // Declared after state, so it runs first, on every way out (a
    // cancellation's unwinding too).
    ForgetThreadName forget_name;
    if (state->name) {
        this_thread_name.value = &*state->name;
        backend::set_os_thread_name(*state->name);
    }
    // The body and whatever it captured are released on this thread when it
    // ends, not when the last handle goes.
    std::function<void()> body = std::move(state->body);
    try {
        body();
    } catch (abi::__forced_unwind&) {
        // Thread cancellation (POSIX) unwinds through here and must go on.
        forget_unwound_frames();
        throw;
    } catch (...) {
        state->escaped_failure = true;
    }
    body = nullptr;
}

Result<Thread> Thread::start(std::optional<std::string> name, std::size_t stack_reservation,
                             std::function<void()> body) {
    std::shared_ptr<State> state;
    std::unique_ptr<std::shared_ptr<State>> start_argument;
    try {
        state = std::make_shared<State>();
        state->name = std::move(name);
        state->body = std::move(body);
        start_argument = std::make_unique<std::shared_ptr<State>>(state);
    } catch (const std::bad_alloc&) {
        return Unexpected{make_error(ErrorKind::OutOfMemory, "no memory for a new thread's state")};
    }
    if (auto started = backend::start_thread(*state, stack_reservation, start_argument.get()); !started) {
        return Unexpected{started.error()};
    }
    // The thread owns the argument now.
    (void)start_argument.release();
    return Thread(std::move(state));
}

Thread::Thread(std::shared_ptr<State> state) : state_(std::move(state)) {}

Thread::Thread(Thread&&) noexcept = default;

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        if (joinable()) backend::detach_thread(*state_);
        state_ = std::move(other.state_);
    }
    return *this;
}

Thread::~Thread() {
    if (joinable()) backend::detach_thread(*state_);
}

bool Thread::joinable() const { return state_ && !state_->joined; }

Result<Thread::JoinOutcome> Thread::join() {
    if (!joinable()) return Unexpected{make_error(ErrorKind::InvalidInput, "thread is not joinable")};
    if (auto joined = backend::join_thread(*state_); !joined) return Unexpected{joined.error()};
    state_->joined = true;
    return JoinOutcome{state_->escaped_failure};
}

Result<std::optional<Thread::JoinOutcome>> Thread::try_join() {
    if (!joinable()) return Unexpected{make_error(ErrorKind::InvalidInput, "thread is not joinable")};
    auto joined = backend::try_join_thread(*state_);
    if (!joined) return Unexpected{joined.error()};
    if (!joined.value()) return std::optional<JoinOutcome>();
    state_->joined = true;
    return std::optional<JoinOutcome>(JoinOutcome{state_->escaped_failure});
}

Result<void> Thread::watch_end(std::function<void()> ended) {
    if (!joinable()) return Unexpected{make_error(ErrorKind::InvalidInput, "thread is not joinable")};
    if (state_->end_watch) return Unexpected{make_error(ErrorKind::InvalidInput, "the thread's end is watched already")};
    state_->end_watch = std::move(ended);
    if (auto watched = backend::watch_thread_end(*state_); !watched) {
        state_->end_watch = nullptr;
        return Unexpected{watched.error()};
    }
    return {};
}

std::optional<std::string> current_thread_name() {
    if (const std::string* name = this_thread_name.value) return *name;
    if (is_main_thread()) return std::string("main");
    return std::nullopt;
}

bool is_main_thread() { return backend::is_initial_thread(); }

}  // namespace platform
