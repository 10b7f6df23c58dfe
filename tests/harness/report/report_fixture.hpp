#pragma once
// Drives a machine-readable report directly: a sink over a string, test
// descriptors and results to hand it.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/model/run_event.hpp"

namespace machine_reports {

// Everything the sink passed on, in one string that outlives the sink.
struct Written {
    std::shared_ptr<std::string> bytes = std::make_shared<std::string>();

    harness::ReportSink sink() const {
        return harness::ReportSink(
            [bytes = bytes](std::string_view piece) -> harness::OutputResult {
                bytes->append(piece);
                return {};
            },
            nullptr);
    }
    const std::string& text() const { return *bytes; }
};

inline harness::TestDescriptor integration_test(std::string_view name) {
    harness::TestDescriptor d;
    d.name = name;
    d.test_type = harness::TestType::Integration;
    return d;
}

inline harness::FinishedTest finished(harness::TestDescriptor descriptor, harness::TestOutcome outcome,
                                      std::string captured = {},
                                      std::optional<std::chrono::nanoseconds> exec_time = std::nullopt) {
    harness::FinishedTest result;
    result.descriptor = descriptor;
    result.outcome = std::move(outcome);
    result.captured = std::move(captured);
    result.exec_time = exec_time;
    return result;
}

}  // namespace machine_reports
