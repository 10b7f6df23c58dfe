#pragma once
// The counters, results and log file of one run. Made before the first
// event, changed only by on_run_event (report/on_run_event.hpp) on the
// thread that drives the run, read by every format's run finish.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "harness/internal/report/log_file.hpp"
#include "harness/internal/model/outcome.hpp"
#include "harness/internal/model/output_error.hpp"
#include "harness/internal/model/run_event.hpp"
#include "harness/internal/model/time_limits.hpp"
#include "harness/descriptor.hpp"

namespace harness {

// A result as run finish reads it: the test, how it ended, and what it
// printed when a report shows that (empty otherwise).
struct TalliedResult {
    TestDescriptor descriptor;
    TestOutcome outcome;
    std::optional<ExecTime> exec_time;
    std::string captured;
};

struct RunTally;

// The tally as the watchers of a process's end read it
// (harness/internal/report/run_end.hpp), with no lock: published by
// on_run_event once each event is counted in. The results are the tally's
// own list, for which run start makes room in full, so that they never
// move; a result is only read once it is in.
class PublishedTally {
public:
    void publish(const RunTally& tally) noexcept;

    std::size_t filtered_out() const noexcept { return filtered_out_.load(std::memory_order_acquire); }
    std::span<const TalliedResult> results() const noexcept;

private:
    std::atomic<std::size_t> filtered_out_{0};
    std::atomic<const TalliedResult*> results_{nullptr};
    std::atomic<std::size_t> result_count_{0};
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
    std::vector<TalliedResult> results;  // every result, in arrival order
    bool show_output = false;
    // Where on_run_event publishes it; none for a tally made by hand.
    std::unique_ptr<PublishedTally> published;

    // Whether a result's output is shown, and so kept: a passing test's
    // only with --show-output, a benchmark's never, any other's always.
    // Where it goes is each format's own (JUnit leaves out a time-out's,
    // the terse report does not list time-outs).
    bool shows_output(const TestOutcome& outcome) const;

    // The results that the closing sections list, in arrival order.
    std::vector<const TalliedResult*> successes() const;      // Ok
    std::vector<const TalliedResult*> failures() const;       // Failed, FailedWithMessage
    std::vector<const TalliedResult*> ignores() const;        // Ignored
    std::vector<const TalliedResult*> time_failures() const;  // TimedOut
};

// A tally for a run; creates (or truncates) the log file when a path is
// given. A file that cannot be created is the output error of the run.
platform::Result<RunTally> make_run_tally(const std::optional<std::string>& logfile, bool show_output);

// Counts a finished test in and keeps it, with its captured bytes (moved)
// when a report shows them: the one owner of those bytes from here on.
// Otherwise they go with the result, so that a long run of tests that
// print much holds no more than the tests still running.
void tally_result(FinishedTest&& result, RunTally& tally);

}  // namespace harness
