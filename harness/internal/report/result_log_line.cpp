/*
 * Turns one finished test into the single text line that goes to the log file. The outcome picks
 * the leading words, and the test name, the optional time and the line break are added after them,
 * so a failure with message "boom" in test a::b that took 12 ms gives "failed: boom a::b
 * <0.012s>".
 */
#include "harness/internal/report/result_log_line.hpp"

#include "harness/internal/report/bench_summary_text.hpp"
#include "harness/internal/report/time_text.hpp"

namespace harness {

namespace {

std::string result_text(const FinishedTest& result) {
    const TestOutcome& outcome = result.outcome;
    if (outcome.is<TestOutcome::Ok>()) return "ok";
    if (outcome.is<TestOutcome::Failed>()) return "failed";
    if (const auto* failed = outcome.get_if<TestOutcome::FailedWithMessage>()) return "failed: " + failed->message;
    if (outcome.is<TestOutcome::Ignored>()) {
        const auto& message = result.descriptor.ignore_message;
        return message ? "ignored: " + std::string(*message) : std::string("ignored");
    }
    if (const auto* bench = outcome.get_if<TestOutcome::Bench>()) return bench_summary_text(bench->summary);
    // Only TimedOut is left here; an outcome type added later would also be logged as a time-out
    // unless it is tested for above.
    return "failed (time limit exceeded)";
}

}  // namespace

std::string result_log_line(const FinishedTest& result) {
    std::string line = result_text(result) + " " + std::string(result.descriptor.name);
    if (result.exec_time) line += " <" + seconds_three_decimals(*result.exec_time) + ">";
    return line + "\n";
}

}  // namespace harness
