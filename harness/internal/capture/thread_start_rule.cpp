#include "harness/internal/capture/thread_start_rule.hpp"

#include <memory>
#include <new>
#include <utility>

#include "harness/internal/capture/capture.hpp"
#include "platform/crash_stack.hpp"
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

constexpr platform::ThreadStartHook thread_start_rule{take_capture_target_along, receive_capture_target,
                                                      release_capture_target, leave_capture_target};

}  // namespace

void leave_capture_target() noexcept {
    clear_capture_target();
    leave_thread_test();
}

void install_thread_start_rule() { platform::install_thread_start_hook(thread_start_rule); }

}  // namespace harness
