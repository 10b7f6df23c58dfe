#pragma once
// The tests running right now, kept where the ends of a run that no report
// sees can read them without a lock: a crash, and a call of exit or one of
// its kin while the run is in progress (platform/end_watchers.hpp).
//
// - A crash (a fault, abort(), a failed C assert; an unhandled exception on
//   Windows): one line on standard error naming every running test (and
//   the test the crashing thread belongs to, when that test had ended),
//   then each one's captured output so far, then the process ends as the
//   crash would have ended it.
// - exit and its kin, from any thread, with any status: one line on
//   standard error naming the running tests and the call, then the process
//   ends with status 101. A run that did not finish never ends with status
//   0.
// Either way the report then writes its end on standard output
// (harness/internal/report/run_end.hpp), while a RunEndReport lives.

#include <cstddef>
#include <memory>

#include "harness/internal/capture/capture.hpp"
#include "harness/internal/report/report_formatter.hpp"
#include "harness/internal/report/run_tally.hpp"
#include "harness/descriptor.hpp"

namespace harness {

// Installs both watchers for the rest of the process: the harness entry
// does, as a run starts. Calling it again changes nothing but to watch exit
// calls again after stop_watching_exit_calls.
void watch_run_ends();

// The run is over: from here on a call of exit and its kin goes on as
// asked (the entry that returns the status does this before it returns).
void stop_watching_exit_calls();

// Makes room for up to `at_once` tests running at the same time: the run
// loop does, before the first test starts, with what can run at once (the
// memory goes by it). Calling it again changes nothing.
void make_room_for_running_tests(std::size_t at_once);

namespace detail {
struct RunningSlot;
}

// Marks a test as running, with the buffer its output is captured into,
// until release() or its end. Cheap, and never fails: a test that finds no
// room (more at once than announced) is simply not named. Once a watcher
// has begun to write, the tests it names stay named and their buffers
// alive, whatever their threads do meanwhile.
class RunningTest {
public:
    RunningTest(const TestDescriptor& test, std::shared_ptr<const CaptureBuffer> buffer) noexcept;
    ~RunningTest();
    RunningTest(const RunningTest&) = delete;
    RunningTest& operator=(const RunningTest&) = delete;

    // No longer running. True when a watcher that has begun to write may
    // still show the buffer: what it holds is then best left in it.
    bool release() noexcept;

private:
    detail::RunningSlot* slot_;
};

// While it lives, the end of the process in the middle of the run has the
// report write its end (ReportFormatter::write_run_end) from the tally as
// on_run_event publishes it. The harness entry makes it once the report
// and the tally exist, and releases it before them. Releasing it while a
// watcher has begun to write never returns: the watcher may be reading
// them, and the process is ending by it.
class RunEndReport {
public:
    RunEndReport(const ReportFormatter& report, const PublishedTally& tally) noexcept;
    ~RunEndReport();
    RunEndReport(const RunEndReport&) = delete;
    RunEndReport& operator=(const RunEndReport&) = delete;

    const ReportFormatter& report;
    const PublishedTally& tally;
};

// The texts, for tests.
inline constexpr std::string_view crash_line_start = "error: the process crashed with ";
inline constexpr std::string_view exit_line_start = "error: the run was ended by ";

}  // namespace harness
