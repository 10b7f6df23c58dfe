#pragma once
// Choosing the report of a run or a listing, and handing it the run's
// events.

#include <cstddef>
#include <memory>
#include <span>

#include "harness/cli/test_options.hpp"
#include "harness/registration.hpp"
#include "harness/report/report_formatter.hpp"
#include "harness/report/run_tally.hpp"
#include "harness/run/run_event.hpp"

namespace harness {

// The byte length of the longest benchmark name in the table (0 when there
// is none); benchmark names are padded to it.
std::size_t name_width(std::span<const RegisteredTest> table);

// The report of a run, writing to standard output. Works out the effective
// thread count (a malformed TEST_THREADS stops the program here).
std::unique_ptr<ReportFormatter> make_report(const TestOptions& options, std::size_t name_width);

// The report of a listing: pretty for Pretty and Junit, terse for Terse,
// JSON for Json; never coloured.
std::unique_ptr<ReportFormatter> make_listing_report(const TestOptions& options);

// The single entry through which a run delivers its events: log line,
// the report's operation, the tally.
OutputResult on_run_event(const RunEvent& event, RunTally& tally, ReportFormatter& report);

}  // namespace harness
