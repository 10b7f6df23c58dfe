// Handing one run event to the report: the log line, the report's
// operation, and the tally, in that order.
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "harness/internal/report/bench_summary_text.hpp"
#include "harness/internal/report/make_report.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "harness/internal/report/time_text.hpp"

namespace harness {

namespace {

std::string log_result_text(const FinishedTest& result) {
    const TestOutcome& outcome = result.outcome;
    if (outcome.is<TestOutcome::Ok>()) return "ok";
    if (outcome.is<TestOutcome::Failed>()) return "failed";
    if (const auto* failed = outcome.get_if<TestOutcome::FailedWithMessage>()) return "failed: " + failed->message;
    if (outcome.is<TestOutcome::Ignored>()) {
        const auto& message = result.descriptor.ignore_message;
        return message ? "ignored: " + std::string(*message) : std::string("ignored");
    }
    if (const auto* bench = outcome.get_if<TestOutcome::Bench>()) return bench_summary_text(bench->summary);
    return "failed (time limit exceeded)";
}

OutputResult write_log_line(const FinishedTest& result, RunTally& tally) {
    if (!tally.log_file) return {};
    std::string line = log_result_text(result) + " " + std::string(result.descriptor.name);
    if (result.exec_time) line += " <" + seconds_three_decimals(*result.exec_time) + ">";
    return tally.log_file->write(line + "\n");
}

// The one owner of a result's captured bytes from here on: the tally
// keeps them, moved, when a report shows them; otherwise they go with the
// event, so that a long run of tests that print much holds no more than
// the tests still running.
void count(FinishedTest&& result, RunTally& tally) {
    const TestOutcome& outcome = result.outcome;
    if (outcome.is<TestOutcome::Ok>()) {
        ++tally.passed;
    } else if (outcome.is<TestOutcome::Ignored>()) {
        ++tally.ignored;
    } else if (outcome.is<TestOutcome::Bench>()) {
        ++tally.measured;
    } else {
        ++tally.failed;
    }
    const bool shown = tally.shows_output(outcome);
    tally.results.push_back({std::move(result.descriptor), std::move(result.outcome), result.exec_time,
                             shown ? std::move(result.captured) : std::string()});
}

// The report only reads the result; the tally takes it last.
OutputResult handle_result(FinishedTest& result, RunTally& tally, ReportFormatter& report) {
    if (auto logged = write_log_line(result, tally); !logged) return logged;
    if (auto reported = report.test_result(result, tally); !reported) return reported;
    count(std::move(result), tally);
    return {};
}

}  // namespace

OutputResult on_run_event(RunEvent event, RunTally& tally, ReportFormatter& report) {
    return std::visit(
        [&](auto& payload) -> OutputResult {
            using Event = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Event, RunEvent::FilteredOut>) {
                tally.filtered_out = payload.count;
                return {};
            } else if constexpr (std::is_same_v<Event, RunEvent::RunStart>) {
                tally.total = payload.count;
                // The list of results is made once, not copied as it grows.
                tally.results.reserve(payload.count);
                return report.run_start(payload.count, payload.shuffle_seed);
            } else if constexpr (std::is_same_v<Event, RunEvent::TestWaiting>) {
                return report.test_start(payload.descriptor);
            } else if constexpr (std::is_same_v<Event, RunEvent::TestRunningLong>) {
                return report.running_long(payload.descriptor);
            } else {
                return handle_result(payload.result, tally, report);
            }
        },
        event.value);
}

}  // namespace harness
