#pragma once
// Output capture: what a test prints goes into a buffer of its own, so that
// the reports can show it with the test's result.
//
// The printing facility is the standard C++ streams std::cout, std::cerr
// and std::clog. Once install_output_capture() has run, every write to them
// goes to the writing thread's capture target when it has one, and to the
// real stream otherwise; both streams of a thread land in the one buffer in
// the order written. Failure reports of a thread with a target land there
// too (harness/internal/failure/failure_report.hpp).
//
// Threads: once capture is installed, a thread starts with the capture
// target of the thread that started it (the thread-start rule,
// harness/internal/capture/thread_start_rule.hpp), whether started through harness::spawn_thread,
// std::thread, std::jthread, std::async or pthread_create, so a test's
// helper threads print into the test's buffer. On Windows, threads started
// with CreateThread or _beginthreadex directly start without a target:
// reaching them would take patching the import table.
//
// Never captured: C stdio (printf, fwrite to stdout), direct writes to the
// standard handles, and child processes writing to handles they inherited.
//
// Capture swaps only the streams' buffer. Their formatting and error state
// (flags, width, precision, fill, locale, tie, exception mask, error state)
// belongs to the stream objects, which every test shares: the run saves it
// as it starts, and each test's worker puts it back when the test has
// ended, so that no test starts with what the one before it left (std::hex,
// the bad bit). Tests that run at the same time still share it while they
// run (harness/registration.hpp says how to print without touching it).
//
// How the worker of a test uses it (with backtrace_text.hpp and
// foreign_failure.hpp; harness/internal/run/captured_call.cpp in full, with the
// ends of the thread that unwind nothing):
//   auto buffer = std::make_shared<CaptureBuffer>();
//   if (!no_capture) set_capture_target(buffer);
//   try {
//       run_with_short_backtrace(test_function);
//   } catch (abi::__forced_unwind&) {  // pthread_exit, cancellation
//       clear_capture_target();
//       hand_on(buffer->take_out());
//       throw;
//   } catch (...) {
//       payload = settle_caught_exception(descriptor);  // target still set
//   }
//   clear_capture_target();
//   std::string captured = buffer->take_out();

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace harness {

// A growable byte string behind a lock: the test's threads append, the
// worker takes it out at the end. It may name the test it belongs to, for
// the watchers of a crash on one of the test's threads.
class CaptureBuffer {
public:
    CaptureBuffer() = default;
    explicit CaptureBuffer(std::string test_name) : test_name_(std::move(test_name)) {}

    // The test's name; empty when none was given. Never changes, so a
    // crash watcher may read it.
    std::string_view test_name() const { return test_name_; }

    void append(std::string_view bytes);
    // The bytes so far, whatever any writer did: a writer that failed while
    // appending leaves the bytes as they were when it stopped.
    std::string copy_out() const;
    // The bytes so far, taken out without a copy (the worker's way at the
    // end of a test): what a thread of the test writes afterwards starts
    // anew and is never read.
    std::string take_out();
    // For a crash watcher: hands the bytes so far to `read` unless another
    // thread holds the buffer right now (then false). Never waits, never
    // allocates.
    template <class Read>
    bool try_read(Read read) const {
        std::unique_lock<std::mutex> held(lock_, std::try_to_lock);
        if (!held.owns_lock()) return false;
        read(std::string_view(bytes_));
        return true;
    }

private:
    const std::string test_name_;
    mutable std::mutex lock_;
    std::string bytes_;
};

// The calling thread's capture target; null when it has none.
std::shared_ptr<CaptureBuffer> capture_target();
void set_capture_target(std::shared_ptr<CaptureBuffer> buffer);
void clear_capture_target();
// Takes the calling thread's capture target away; null when it had none.
std::shared_ptr<CaptureBuffer> take_capture_target();

// The buffer of the test the calling thread belongs to, for a crash
// watcher on this thread (no lock, no allocation): the last target set on
// the thread that names its test, kept when the target is cleared (after
// its test, a worker still runs its thread_local destructors), until
// leave_thread_test. Null when the thread has had none.
const CaptureBuffer* thread_test_buffer() noexcept;
// The thread ends: it belongs to no test any more. Every thread that can
// hold a target calls it where it ends.
void leave_thread_test() noexcept;

// Saves the state of std::cout, std::cerr and std::clog (above), in place
// of any saved before: the run loop does, as a run starts.
void save_stream_state();
// Puts back on each of the three streams what differs from the saved state
// (nothing when none was saved); reads only, when nothing differs. A test's
// worker does, when the test has ended and before its result goes.
void restore_stream_state() noexcept;

// Installs, once for the whole process and before any test runs, what
// capture needs: the three streams routed as above, the thread-start rule,
// and the capture guard. The harness calls it when
// capture is on (no --nocapture); calling it again changes nothing.
void install_output_capture();
bool output_capture_installed();

// The target a thread started now should begin with: the calling thread's
// own once the thread-start rule is installed, otherwise none.
std::shared_ptr<CaptureBuffer> capture_target_for_new_thread();

// The real standard error, under its lock and bypassing capture, flushed
// at once: where failure reports go when the thread has no target.
void write_standard_error(std::string_view bytes);

// The capture guard, for a failure that is about to end the process: takes
// the locks of standard error and standard output for good (other threads'
// writes through the streams block from now on, this thread's go on), takes
// the calling thread's capture buffer away and writes its bytes so far to
// standard output, flushed, after the report's held lines
// (harness/internal/capture/standard_output.hpp). Does nothing unless
// capture is installed.
void engage_capture_guard();

}  // namespace harness
