#pragma once
// The failure reporter: writes the failure report of a failure at the point
// where it is raised, on the raising thread, before the failure travels:
//
//   "\nthread '{name}' ({id}) panicked at {file}:{line}:{column}:\n{message}\n"
//
// then, by the backtrace style, the note line (once per process) or a
// stack backtrace. name is the thread's: a test's name on its worker,
// "main" on the main thread, "<unnamed>" on a thread started without one;
// id is the operating system's thread id (a sequence number of this
// process when the system gives 0). The report goes into the thread's
// capture buffer when it has a capture target (harness/internal/failure/capture.hpp),
// to standard error otherwise. It is composed in a 512-byte staging area
// and written with one write when it fits, under one process-wide lock, so
// reports never interleave with each other or, on a shared stream, with
// other output.
//
// The backtrace style is read from BACKTRACE once, at the first failure:
// unset or "0" -> off (the note line instead, at most once per process),
// "full" -> full, anything else (also a value that is not valid Unicode)
// -> short. A failure raised while the thread is handling an earlier one
// always gets the full form.

#include <cstddef>
#include <mutex>
#include <string_view>

#include "harness/internal/failure/backtrace_text.hpp"
#include "harness/internal/model/env_reader.hpp"
#include "harness/failure.hpp"

namespace harness {

inline constexpr std::string_view backtrace_note =
    "note: run with `BACKTRACE=1` environment variable to display a backtrace\n";

// The message of a failure whose payload is not a text.
inline constexpr std::string_view non_text_payload_message = "<non-text failure payload>";

// Installs the reporter for the whole process: the failure hook, so that
// every raise_failure is reported where it is raised, and the terminate
// handler of the non-unwinding path (harness/internal/failure/non_unwinding.hpp). The
// harness calls it once before running tests, capture or not; calling it
// again changes nothing. env is where BACKTRACE is read, at the first
// report (the first call's env counts).
void install_failure_reporter(const EnvReader& env = platform::get_env);

// The failure report of a failure raised on the calling thread now. An
// empty (or null) file in where means nobody knows the position, shown as
// "<unknown>".
void report_failure(std::string_view message, const SourcePosition& where);

// The same report named "main" and written to standard error whatever the
// thread's capture target: for the harness's own failures on the main
// thread.
void report_main_thread_failure(std::string_view message, const SourcePosition& where);

// The process-wide backtrace style, read from BACKTRACE (through the env
// that the reporter was installed with) at the first call.
BacktraceStyle configured_backtrace_style();

// For the other parts of the failure machinery (the non-unwinding path,
// caught exceptions); tests and the harness use the functions above.
namespace report_detail {

enum class Destination { ThreadTarget, StandardError };

struct Request {
    std::string_view message;
    SourcePosition where;
    // The thread is handling an earlier failure: full backtrace.
    bool handling_earlier_failure = false;
    Destination destination = Destination::ThreadTarget;
    // Replaces the thread's own name when set.
    std::string_view thread_name;
    // The standard streams' locks are held for good (the capture guard:
    // the process is ending). The backtrace's frames are then described on
    // this thread rather than on a helper (platform/backtrace.hpp), which
    // could need those locks (the Windows C runtime's file locks) and
    // would wait for them for good.
    bool streams_held = false;
};

// Writes one report under the reporter's lock.
void write_report(const Request& request);

// The reporter's process-wide lock (recursive, so that the non-unwinding
// path can keep it while it writes).
std::recursive_mutex& report_lock();

}  // namespace report_detail

}  // namespace harness
