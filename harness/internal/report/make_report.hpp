#pragma once
// Choosing the report of a run or a listing, and handing it the run's
// events.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "harness/internal/model/test_options.hpp"
#include "harness/registration.hpp"
#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/report_sink.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/internal/model/run_event.hpp"

namespace harness {

// The byte length of the longest benchmark name in the table (0 when there
// is none); benchmark names are padded to it.
std::size_t name_width(std::span<const RegisteredTest> table);

// Whether the human-readable reports colour their words: always, never, or
// (auto) when capture is on and standard output is a terminal.
bool colour_is_on(const TestOptions& options, bool standard_output_is_terminal);

// The report of a run, writing to standard output. thread_count is the
// run's effective thread count (harness/internal/run/effective_thread_count.hpp).
// table is the whole registration table: with --bench its benchmarks' name
// lines are padded to name_width.
std::unique_ptr<ReportFormatter> make_report(const TestOptions& options, std::uint64_t thread_count,
                                             std::size_t name_width, std::span<const RegisteredTest> table = {});
// The same, writing to the sink given.
std::unique_ptr<ReportFormatter> make_report(const TestOptions& options, std::uint64_t thread_count,
                                             std::size_t name_width, std::span<const RegisteredTest> table,
                                             ReportSink sink);

// The report of a listing: pretty for Pretty and Junit, terse for Terse,
// JSON for Json; never coloured.
std::unique_ptr<ReportFormatter> make_listing_report(const TestOptions& options);
std::unique_ptr<ReportFormatter> make_listing_report(const TestOptions& options, ReportSink sink);

}  // namespace harness
