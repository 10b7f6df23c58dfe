#include "harness/internal/failure/threads.hpp"

#include "harness/threads.hpp"

#include <cxxabi.h>

#include <memory>
#include <utility>

#include "harness/internal/capture/capture.hpp"
#include "harness/internal/capture/thread_start_rule.hpp"
#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/failure/foreign_failure.hpp"
#include "platform/crash_stack.hpp"
#include "platform/thread_end.hpp"

namespace harness {

namespace {

// Not checked for null references: GCC binds the handler's reference to a
// forced unwind (a foreign exception) to null, which UBSan reports.
[[gnu::no_sanitize("null")]] void run_thread_body(std::function<void()>& body) {
    try {
        run_with_short_backtrace(body);
    } catch (abi::__forced_unwind&) {
        platform::forget_unwound_frames();
        // pthread_exit or a cancellation: the thread's end, not a failure;
        // it must go on.
        throw;
    } catch (...) {
        (void)settle_caught_exception(SourcePosition{});
        throw;
    }
}

}  // namespace

platform::Result<platform::Thread> spawn_platform_thread(std::optional<std::string> name, std::function<void()> body,
                                                         std::size_t stack_reservation) {
    // The rule by hand: platform::Thread does not start through
    // pthread_create on every target. The target is read here, on the
    // starting thread, and set on the new one before its body runs.
    std::shared_ptr<CaptureBuffer> inherited = capture_target_for_new_thread();
    return platform::Thread::start(
        std::move(name), stack_reservation, [inherited = std::move(inherited), body = std::move(body)]() mutable {
            platform::make_room_for_crash_watcher();
            // Also for a target set later (a test's worker sets its own).
            platform::call_at_thread_end(leave_capture_target);
            if (inherited) set_capture_target(std::move(inherited));
            run_thread_body(body);
        });
}

static_assert(default_thread_stack == platform::default_stack_reservation);

struct Thread::State {
    platform::Thread thread;
};

Thread::Thread(std::unique_ptr<State> state) noexcept : state_(std::move(state)) {}
Thread::Thread(Thread&&) noexcept = default;
Thread& Thread::operator=(Thread&&) noexcept = default;
Thread::~Thread() = default;

bool Thread::join() {
    if (!state_ || !state_->thread.joinable()) return false;
    auto joined = state_->thread.join();
    return joined && !joined.value().escaped_failure;
}

ThreadStart spawn_thread(std::optional<std::string> name, std::function<void()> body, std::size_t stack_reservation) {
    auto started = spawn_platform_thread(std::move(name), std::move(body), stack_reservation);
    if (!started) return ThreadStart(ThreadError{platform::describe(started.error())});
    return ThreadStart(Thread(std::make_unique<Thread::State>(std::move(started).value())));
}

}  // namespace harness
