/*
 * Runs one test body with its output directed to a fresh buffer, and turns a returned text or an
 * escaping exception into the call's payload.
 */
#include "harness/run/captured_call.hpp"

#include <memory>

#include "harness/run/backtrace_text.hpp"
#include "harness/run/capture.hpp"
#include "harness/run/foreign_failure.hpp"
#include "harness/run/running_tests.hpp"

namespace harness {

CapturedCall call_captured(const TestDescriptor& test, bool no_capture,
                           const std::function<std::optional<std::string>()>& body) {
    // Shared, because threads the test starts through spawn_thread inherit this target and may
    // outlive the call.
    auto buffer = std::make_shared<CaptureBuffer>();
    // Named if the process ends while it runs (a crash, exit).
    const RunningTest running(test, *buffer);
    if (!no_capture) set_capture_target(buffer);
    CapturedCall call;
    try {
        auto run = [&] {
            if (auto text = body()) call.payload = FailurePayload::of_text(std::move(*text));
        };
        run_with_short_backtrace(run);
    } catch (...) {
        // Settled before the target is cleared, so output printed here can still be captured.
        call.payload = settle_caught_exception(test);
    }
    clear_capture_target();
    call.captured = buffer->take_out();
    return call;
}

}  // namespace harness
