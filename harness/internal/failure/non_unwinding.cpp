#include "harness/internal/failure/non_unwinding.hpp"

#include <cstdio>
#include <exception>

#include "harness/internal/failure/capture.hpp"
#include "harness/internal/failure/foreign_failure.hpp"
#include "platform/process.hpp"

namespace harness {

namespace {

constexpr std::string_view terminate_without_exception = "std::terminate was called without an active exception";

// Step 1, with the reporter's lock taken first and never given back: no
// other thread's report can follow this one.
void hold_output() {
    report_detail::report_lock().lock();
    engage_capture_guard();
    // Without capture, what the test printed may still sit in the C
    // runtime's buffer, which the abnormal end would drop.
    std::fflush(stdout);
}

[[noreturn]] void finish() {
    write_standard_error(non_unwinding_line);
    platform::fail_fast();
}

}  // namespace

void abort_non_unwinding(std::string_view message, const SourcePosition& where, bool handling_earlier_failure) {
    hold_output();
    try {
        report_detail::write_report({message, where, handling_earlier_failure,
                                     report_detail::Destination::StandardError, {}, true});
    } catch (...) {
        // Out of memory while composing the backtrace: the process ends
        // all the same.
    }
    finish();
}

void abort_non_unwinding_reported() {
    hold_output();
    finish();
}

void handle_terminate() noexcept {
    // An exception still in flight besides the one that ended here means
    // this happened during the clean-up of an earlier failure.
    const bool handling_earlier_failure = std::uncaught_exceptions() > 0;
    if (!std::current_exception()) {
        abort_non_unwinding(terminate_without_exception, SourcePosition{}, handling_earlier_failure);
    }
    if (current_exception_was_reported()) abort_non_unwinding_reported();
    FailurePayload payload = payload_of_current_exception();
    abort_non_unwinding(payload.text ? std::string_view(*payload.text) : non_text_payload_message, SourcePosition{},
                        handling_earlier_failure);
}

}  // namespace harness
