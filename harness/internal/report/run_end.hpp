#pragma once
// What a report leaves on standard output when the process ends in the
// middle of a run: a crash, or a call of exit or one of its kin. The
// watchers of those ends (harness/internal/run/running_tests.hpp) write it
// on the thread that brought the end about, where nothing may be allocated
// and no lock taken (platform/end_watchers.hpp). So what the end needs is
// prepared as the run goes: the frame publishes the tally once each event
// is counted in (PublishedTally, run_tally.hpp), the watcher hands over the
// tests running then, and a format's write_run_end (report_formatter.hpp)
// only puts bytes together, through EndOutput.
//
// JSON: a failed result line for each running test (its output so far,
// and the end's message), then a suite line whose event is "failed" and
// whose message says how the run ended. JUnit: the whole document, with
// the results so far, an error element for each running test (its type
// the kind of end, its message the end's, its output so far), the counts
// of what the document holds, and the end's message as the suite's
// system-err. The human formats add nothing to what is already out.

#include <cstddef>
#include <span>
#include <string_view>

#include "harness/descriptor.hpp"
#include "harness/internal/capture/capture.hpp"

namespace harness {

// How the process ended, as the watcher's line on standard error says it
// without its "error: ": pieces written one after another ("the process
// crashed with ", "SIGSEGV (segmentation fault)").
struct RunEnd {
    std::string_view kind;  // "crash" or "exit"
    std::span<const std::string_view> message;
};

// A test running when the process ended; no buffer when capture is off.
struct RunningAtEnd {
    const TestDescriptor* test = nullptr;
    const CaptureBuffer* buffer = nullptr;
};

// Standard output as a watcher writes it: through a buffer of its own (on
// the watcher's stack), passed on whenever it fills and at flush.
class EndOutput {
public:
    using Write = void (*)(std::string_view bytes) noexcept;

    explicit EndOutput(Write write) noexcept : write_(write) {}
    ~EndOutput() { flush(); }
    EndOutput(const EndOutput&) = delete;
    EndOutput& operator=(const EndOutput&) = delete;

    void operator()(std::string_view bytes) noexcept;
    void flush() noexcept;

private:
    Write write_;
    char buffer_[512];
    std::size_t used_ = 0;
};

}  // namespace harness
