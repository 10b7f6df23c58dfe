#include "harness/run/threads.hpp"

#include <memory>
#include <utility>

#include "harness/run/backtrace_text.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/foreign_failure.hpp"

namespace harness {

platform::Result<platform::Thread> spawn_thread(std::optional<std::string> name, std::function<void()> body,
                                                std::size_t stack_reservation) {
    // The thread-start rule: the target is read here, on the starting
    // thread, and set on the new one before its body runs.
    std::shared_ptr<CaptureBuffer> inherited = capture_target_for_new_thread();
    return platform::Thread::start(
        std::move(name), stack_reservation, [inherited = std::move(inherited), body = std::move(body)]() mutable {
            if (inherited) set_capture_target(std::move(inherited));
            try {
                run_with_short_backtrace(body);
            } catch (...) {
                (void)settle_caught_exception(FailureSite{});
                throw;
            }
        });
}

}  // namespace harness
