#pragma once
// The real standard output as the harness writes it past the stream
// buffers: one lock around every write to it (the reports', and those of
// the C++ streams from threads without a capture target), which the
// capture guard and the watchers of the process's end take for good, so
// that no report line comes after what they write.
//
// While a run holds the report's output (HeldReportOutput), the report's
// writes are kept in a fixed buffer and reach standard output together:
// when the run passes them on (it does before it waits for anything and
// before it starts a test, so that a test's own uncaptured output still
// follows every line made before it started), when the buffer is full, and
// when the process ends by any of its ways (the run's end, the capture
// guard, the watchers). Results that arrive together then cost one system
// call instead of one each.

#include <cstddef>
#include <mutex>
#include <string_view>

#include "platform/error.hpp"

namespace harness {

// Room for the lines of many results (a few dozen bytes each); a write
// larger than the room left goes out after what is held, at once when it
// is larger than the whole room.
inline constexpr std::size_t held_output_capacity = 16 * 1024;

// The lock above. Recursive: the capture guard's own thread writes on
// after it took it.
std::recursive_mutex& standard_output_lock();

// Writes every byte to the real standard output under the lock
// (platform::write_standard_output), or holds them while the output is
// held; the error of held bytes comes back from what writes them out.
platform::Result<void> write_standard_output_locked(std::string_view bytes);

// Holds the report's output while it lives, when asked to: one at a time.
class HeldReportOutput {
public:
    explicit HeldReportOutput(bool hold);
    // Writes out what is still held (its error is left to pass_on and
    // stop, which a run that went well calls) and holds no more.
    ~HeldReportOutput();
    HeldReportOutput(const HeldReportOutput&) = delete;
    HeldReportOutput& operator=(const HeldReportOutput&) = delete;

    // Writes out what is held: that write's error.
    platform::Result<void> pass_on();
    // pass_on, then no more holding.
    platform::Result<void> stop();

private:
    bool holding_;
};

// For the capture guard, which holds the lock for good: writes out what is
// held. Errors are ignored: the process is ending.
void write_out_held_output() noexcept;

// For a watcher of the process's end (harness/internal/run/running_tests.hpp):
// takes the lock for good without waiting on it, trying again for up to
// ten seconds while a write in progress finishes, then writes out what is
// held with no allocation (platform::write_crash_output), so that every
// line the report made comes before the watcher's and none after. False
// when the lock stayed held (a write stuck on a full pipe): the watcher
// then leaves standard output alone. Safe in a signal handler once the
// first report write has made the lock.
bool take_standard_output_for_good() noexcept;

// The same, but only when something is held and only when the lock is
// free right now: for a watcher as it begins, so that the held lines come
// before what it writes on standard error too. False otherwise (nothing
// taken).
bool take_held_standard_output_for_good() noexcept;

}  // namespace harness
