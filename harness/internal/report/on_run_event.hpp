#pragma once
// How a run's events reach the log file, the report and the tally.

#include "harness/internal/model/output_error.hpp"
#include "harness/internal/model/run_event.hpp"
#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/run_tally.hpp"

namespace harness {

// The single entry through which a run delivers its events: log line,
// the report's operation, the tally (which keeps a result's captured
// bytes, moved out of the event, when a report shows them).
OutputResult on_run_event(RunEvent event, RunTally& tally, ReportFormatter& report);

}  // namespace harness
