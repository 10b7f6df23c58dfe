#pragma once
// The terse report (--quiet): one character per result, 87 to a line with
// the progress so far, a line of its own for each failure.

#include <memory>

#include "harness/internal/report/human_report.hpp"
#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"

namespace harness {

// Execution times are never shown, whatever settings.time_limits holds.
std::unique_ptr<ReportFormatter> make_terse_report(ReportSink sink, HumanReportSettings settings);

}  // namespace harness
