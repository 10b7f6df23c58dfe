// Handing one run event to the report: the log line, the report's
// operation, and the tally, in that order.
#include <type_traits>
#include <utility>
#include <variant>

#include "harness/internal/report/make_report.hpp"
#include "harness/internal/report/on_run_event.hpp"
#include "harness/internal/report/result_log_line.hpp"
#include "harness/internal/report/run_tally.hpp"

namespace harness {

namespace {

// The report only reads the result; the tally takes it last.
OutputResult handle_result(FinishedTest& result, RunTally& tally, ReportFormatter& report) {
    if (tally.log_file) {
        if (auto logged = tally.log_file->write(result_log_line(result)); !logged) return logged;
    }
    if (auto reported = report.test_result(result, tally); !reported) return reported;
    tally_result(std::move(result), tally);
    return {};
}

}  // namespace

OutputResult on_run_event(RunEvent event, RunTally& tally, ReportFormatter& report) {
    OutputResult handled = std::visit(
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
    if (tally.published) tally.published->publish(tally);
    return handled;
}

}  // namespace harness
