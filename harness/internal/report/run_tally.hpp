#pragma once
// The counters, result lists and log file of one run. Made before the first
// event, changed only by on_run_event (report/make_report.hpp) on the
// thread that drives the run, read by every format's run finish.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "harness/internal/report/log_file.hpp"
#include "harness/internal/model/output_error.hpp"
#include "harness/descriptor.hpp"

namespace harness {

// A result kept for a closing section: the test and what it printed.
struct TalliedResult {
    TestDescriptor descriptor;
    std::string captured;
};

struct RunTally {
    std::optional<LogFile> log_file;
    std::size_t total = 0;         // selected entries, from RunStart
    std::size_t passed = 0;        // Ok
    std::size_t failed = 0;        // Failed, FailedWithMessage, TimedOut
    std::size_t ignored = 0;       // Ignored
    std::size_t filtered_out = 0;  // from FilteredOut
    std::size_t measured = 0;      // Bench
    std::optional<std::chrono::nanoseconds> suite_time;  // set before run finish
    std::vector<TalliedResult> failures;       // Failed, FailedWithMessage
    std::vector<TalliedResult> successes;      // Ok
    std::vector<TalliedResult> ignores;        // Ignored
    std::vector<TalliedResult> time_failures;  // TimedOut
    bool show_output = false;
};

// A tally for a run; creates (or truncates) the log file when a path is
// given. A file that cannot be created is the output error of the run.
platform::Result<RunTally> make_run_tally(const std::optional<std::string>& logfile, bool show_output);

}  // namespace harness
