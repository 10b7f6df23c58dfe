#pragma once
// The tool's stream listener: started under a run-unique name, its standard
// output collected line by line for its whole life, and its session learnt
// from the file it writes.

#include <chrono>
#include <cstddef>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check/history.hpp"
#include "check/interrupt_cleanup.hpp"
#include "check/output_tail.hpp"
#include "platform/clock.hpp"
#include "platform/mutex.hpp"
#include "platform/process.hpp"
#include "platform/thread.hpp"

namespace check {

// The listener's output as text: whole lines, each with one line feed,
// appended by the stream reader and copied by the check, with the moment
// each arrived; and, when the reader stopped before the stream's end, why,
// since a verdict cannot rest on the text then.
class StreamCapture {
public:
    // All three raise a failure (plain error form) when an earlier holder of
    // the lock failed while holding it.
    void append_line(std::string_view line);
    std::string copy();
    // When the line (counted from 1) was appended; absent for a line that
    // has not come.
    std::optional<platform::MonotonicClock::time_point> arrival_of_line(std::size_t line);

    // The reader stopped before the end of the stream ("line 3 is not
    // UTF-8"); the first reason given is kept.
    void mark_stopped_early(std::string reason);
    // Absent while the reader reads, and once it has read to the end.
    std::optional<std::string> stopped_early();

    // The reader says it has stopped; the check may wait for that.
    void mark_reader_finished();
    bool wait_reader_finished(std::chrono::milliseconds timeout);

private:
    struct Lines {
        std::string text;
        std::vector<platform::MonotonicClock::time_point> arrivals;
    };
    platform::FailureAwareMutex<Lines> lines_;
    std::mutex finished_mutex_;
    std::condition_variable finished_changed_;
    bool finished_ = false;
    std::optional<std::string> stopped_early_;
};

// How many bytes the stream reader asks for at a time.
inline constexpr std::size_t stream_read_size = 8192;

// Splits the stream into lines as its bytes arrive, in pieces of any size,
// and stores each whole line in the capture; a CR before the LF is dropped.
class LineCollector {
public:
    explicit LineCollector(StreamCapture& capture) : capture_(capture) {}

    // False once a line was not valid UTF-8: collection stops there, the
    // capture says so, and nothing more is stored.
    bool take(std::string_view bytes);
    // The stream has ended: a last line without an LF is kept.
    void finish();

private:
    // Stores one line, given with its line feed if it had one; false, and
    // collection stopped, when it is not valid UTF-8.
    bool store(std::string_view line);

    StreamCapture& capture_;
    // The start of a line whose line feed has not come yet.
    std::string pending_;
    std::size_t lines_stored_ = 0;
    bool stopped_ = false;
};

// Reads lines until the stream ends, a read fails or a line is not valid
// UTF-8 (the last two mark the capture as stopped early); a CR before the
// LF is dropped, and a last line without an LF is kept. Runs on the stream
// reader thread. Tests read in smaller pieces to split lines (and CR LF
// pairs) across reads.
void collect_stream(platform::PipeReader pipe, StreamCapture& capture, std::size_t read_size = stream_read_size);

struct Listener {
    std::string name;
    TrackedChild child;
    std::shared_ptr<StreamCapture> capture;
    platform::Thread reader;
    // Standard error, drained by a thread of its own; it never counts.
    std::shared_ptr<OutputTail> errors;
    platform::Thread error_reader;
};

// Starts the listener (program), its reader thread and the drain of its
// standard error.
Listener start_listener(std::string_view program, const std::string& home, const History& history = {});

// Tells the history (when on) whether the listener still runs, or else its
// status and what it wrote on standard error, read to the end for at most
// the limit: `what` and then the state, "info.json looked for at ...; the
// listener has exited with status 2; its standard error: ...".
void note_listener_state(Listener& listener, std::string_view what, const History& history,
                         std::chrono::milliseconds limit);

// Waits, for at most the limit in all, until both of the listener's streams
// have been read to their ends (or their readers have stopped early), and
// joins the threads that have ended; whether the stream reader has. A drain
// of standard error that has not ended, on which no verdict rests, is left
// to end by itself.
bool join_readers(Listener& listener, std::chrono::milliseconds limit);

// Where the listener records its session.
std::string session_file_path(const std::string& home, const std::string& listener_name);

// Reads the session id from the listener's info.json.
std::string discover_session(const std::string& home, const std::string& listener_name);

// The session id from the bytes of an info.json, with the same failures.
std::string session_from_info(std::string_view text);

}  // namespace check
