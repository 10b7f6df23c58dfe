#include "harness/internal/failure/threads.hpp"

#include <cxxabi.h>

#include <memory>
#include <new>
#include <utility>

#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/failure/capture.hpp"
#include "harness/internal/failure/foreign_failure.hpp"
#include "platform/crash_stack.hpp"
#include "platform/thread_end.hpp"
#include "platform/thread_start_hook.hpp"

namespace harness {

namespace {

using CarriedTarget = std::shared_ptr<CaptureBuffer>;

// A thread without a target starts as the platform starts it: nothing is
// allocated, nothing is handed over.
void* take_capture_target_along() noexcept {
    CarriedTarget target = capture_target();
    if (!target) return nullptr;
    return new (std::nothrow) CarriedTarget(std::move(target));
}

// A test's thread: its crash, a stack overflow included, is reported.
void receive_capture_target(void* carried) noexcept {
    platform::make_room_for_crash_watcher();
    std::unique_ptr<CarriedTarget> target(static_cast<CarriedTarget*>(carried));
    set_capture_target(std::move(*target));
}

void release_capture_target(void* carried) noexcept { delete static_cast<CarriedTarget*>(carried); }

// A thread's hold on its target, and on its test, ends with the thread,
// however it ends.
void leave_capture_target() noexcept {
    clear_capture_target();
    leave_thread_test();
}

constexpr platform::ThreadStartHook thread_start_rule{take_capture_target_along, receive_capture_target,
                                                      release_capture_target, leave_capture_target};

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

void install_thread_start_rule() { platform::install_thread_start_hook(thread_start_rule); }

platform::Result<platform::Thread> spawn_thread(std::optional<std::string> name, std::function<void()> body,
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

}  // namespace harness
