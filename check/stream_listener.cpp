/*
 * Runs the listener process and turns what it prints into text in which a check can count. Two
 * threads read its streams: collect_stream passes standard output through a LineCollector into a
 * StreamCapture, and drain_to_tail keeps the end of standard error. StreamCapture has two locks,
 * one for the lines and their arrival times, the other for the finished flag and the reason for an
 * early stop. Whoever needs the full text calls join_readers before copy, and looks at both its
 * result and stopped_early to learn whether the text is complete.
 */
#include "check/stream_listener.hpp"

#include <algorithm>
#include <vector>

#include "check/json_text.hpp"
#include "check/output_tail.hpp"
#include "check/tool_calls.hpp"
#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "harness/internal/failure/threads.hpp"
#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "platform/utf8.hpp"

namespace check {

void StreamCapture::append_line(std::string_view line) {
    auto lines = harness::unwrap(lines_.lock());
    lines->text.append(line);
    lines->text.push_back('\n');
    // Pushed under the same lock as the text, so that line n of the text has its time at
    // arrivals[n - 1]; this holds because a stored line has no line feed inside it.
    lines->arrivals.push_back(platform::monotonic_now());
}

std::string StreamCapture::copy() {
    auto lines = harness::unwrap(lines_.lock());
    return lines->text;
}

std::optional<platform::MonotonicClock::time_point> StreamCapture::arrival_of_line(std::size_t line) {
    auto lines = harness::unwrap(lines_.lock());
    if (line == 0 || line > lines->arrivals.size()) return std::nullopt;
    return lines->arrivals[line - 1];
}

void StreamCapture::mark_stopped_early(std::string reason) {
    std::lock_guard lock(finished_mutex_);
    if (!stopped_early_) stopped_early_ = std::move(reason);
}

std::optional<std::string> StreamCapture::stopped_early() {
    std::lock_guard lock(finished_mutex_);
    return stopped_early_;
}

void StreamCapture::mark_reader_finished() {
    {
        // The flag changes under the mutex: otherwise a waiter could test it, miss the notice and
        // sleep until its timeout.
        std::lock_guard lock(finished_mutex_);
        finished_ = true;
    }
    finished_changed_.notify_all();
}

bool StreamCapture::wait_reader_finished(std::chrono::milliseconds timeout) {
    std::unique_lock lock(finished_mutex_);
    return finished_changed_.wait_for(lock, timeout, [this] { return finished_; });
}

bool LineCollector::store(std::string_view line) {
    // Checked for a whole line and not for each read, since a read may end in the middle of a
    // character. A line's end cannot: the line feed byte is never part of a longer UTF-8
    // character.
    if (!platform::is_valid_utf8(line)) {
        stopped_ = true;
        capture_.mark_stopped_early("line " + std::to_string(lines_stored_ + 1) + " is not UTF-8");
        return false;
    }
    if (line.ends_with('\n')) {
        line.remove_suffix(1);
        // One CR goes, and only before a line feed: "a\r\r\n" is stored as "a\r", and a last line
        // "a\r" without a line feed keeps its CR.
        if (line.ends_with('\r')) line.remove_suffix(1);
    }
    capture_.append_line(line);
    ++lines_stored_;
    return true;
}

bool LineCollector::take(std::string_view bytes) {
    if (stopped_) return false;
    // Only the new bytes can hold a line feed: the pending ones were
    // searched before, so a long line costs no more than its length.
    const std::size_t searched = pending_.size();
    pending_.append(bytes);
    std::size_t line_start = 0;
    // With "ab" pending and "c\nd" arriving, the search starts at 2, finds the line feed at 3 and
    // stores "abc"; "d" stays pending.
    for (std::size_t lf = pending_.find('\n', searched); lf != std::string::npos; lf = pending_.find('\n', lf + 1)) {
        if (!store(std::string_view(pending_).substr(line_start, lf + 1 - line_start))) {
            pending_.clear();
            return false;
        }
        line_start = lf + 1;
    }
    // Erased once, after the loop, because line_start and lf are offsets into the text as it stood
    // when the search began.
    pending_.erase(0, line_start);
    return true;
}

void LineCollector::finish() {
    // Nothing pending means that the stream ended with a line feed or was empty, and then no empty
    // line is added.
    if (!stopped_ && !pending_.empty()) (void)store(pending_);
    pending_.clear();
    stopped_ = true;
}

void collect_stream(platform::PipeReader pipe, StreamCapture& capture, std::size_t read_size) {
    std::vector<char> buffer(read_size);
    LineCollector lines(capture);
    for (;;) {
        auto got = pipe.read(buffer.data(), buffer.size());
        if (!got) {
            // finish is not called here, so the start of a line that was still pending when the
            // read failed does not reach the capture.
            capture.mark_stopped_early("reading it failed: " + platform::describe(got.error()));
            return;
        }
        if (got.value() == 0) {
            lines.finish();
            return;
        }
        if (!lines.take(std::string_view(buffer.data(), got.value()))) return;
    }
}

Listener start_listener(std::string_view program, const std::string& home, const History& history) {
    std::string name = unique_name(listener_name_prefix);
    TrackedChild child = spawn_tool(program, home, listener_args(name), {}, history);
    std::optional<platform::PipeReader> output = child.take_stdout();
    if (!output) harness::fail("stream child stdout missing");
    // Owned by the thread as well as by the Listener, so that a reader still running has a valid
    // capture to write to.
    auto capture = std::make_shared<StreamCapture>();

    auto reader = harness::spawn_thread(std::nullopt, [pipe = std::make_shared<platform::PipeReader>(std::move(*output)),
                                                       capture]() mutable {
        // Whatever way the reader ends, the check may stop waiting for it;
        // releasing the pipe then makes the listener's later writes fail.
        struct Finished {
            std::shared_ptr<StreamCapture>& capture;
            ~Finished() { capture->mark_reader_finished(); }
        } finished{capture};
        collect_stream(std::move(*pipe), *capture);
    });
    platform::Thread thread = harness::expect(std::move(reader), "failed to spawn thread");

    // Shared for the same reason: join_readers may leave the drain running when its limit is over.
    auto errors = std::make_shared<OutputTail>();
    std::optional<platform::PipeReader> error_output = child.take_stderr();
    if (!error_output) harness::fail("stream child stderr missing");
    auto drain = harness::spawn_thread(
        std::nullopt, [pipe = std::make_shared<platform::PipeReader>(std::move(*error_output)), errors]() mutable {
            drain_to_tail(std::move(*pipe), *errors);
        });
    platform::Thread error_thread = harness::expect(std::move(drain), "failed to spawn thread");
    return Listener{std::move(name),  std::move(child),  std::move(capture),
                    std::move(thread), std::move(errors), std::move(error_thread)};
}

void note_listener_state(Listener& listener, std::string_view what, const History& history,
                         std::chrono::milliseconds limit) {
    if (!history.on()) return;
    const std::string text(what);
    // The answer has two layers: an error if the question failed, else a value that is empty while
    // the listener runs and holds its status once it has exited.
    auto exited = listener.child.try_wait();
    if (!exited) {
        history.note(text + "; asking whether the listener runs failed: " + platform::describe(exited.error()));
    } else if (!exited.value()) {
        history.note(text + "; the listener is running");
    } else {
        // Its standard error ends with it, unless a process it started holds
        // it; so that the history shows all it wrote.
        (void)listener.errors->wait_finished(limit);
        history.note_with_errors(text + "; the listener has exited with status " + std::to_string(*exited.value()),
                                 listener.errors->copy(), listener.errors->total());
    }
}

bool join_readers(Listener& listener, std::chrono::milliseconds limit) {
    // One deadline covers both waits: with a limit of 10 s, a stream reader that takes 7 s leaves
    // 3 s for standard error.
    const auto deadline = platform::monotonic_now() + limit;
    const bool reader_finished = listener.capture->wait_reader_finished(limit);
    // Joined only once the finished flag is set, when the thread has next to nothing left to do; a
    // join without it could block past the limit.
    if (reader_finished) (void)listener.reader.join();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - platform::monotonic_now());
    // Time already used up gives a negative rest, raised to 0 here, so a drain that has finished
    // by now is still seen and joined.
    if (listener.errors->wait_finished(std::max(left, std::chrono::milliseconds(0)))) {
        (void)listener.error_reader.join();
    }
    return reader_finished;
}

std::string session_file_path(const std::string& home, const std::string& listener_name) {
    // The first step must match the state directory that tool_environment hands to the tool, or
    // the file would be looked for where the tool does not write it.
    std::string path = platform::join_path(home, state_home_dir);
    path = platform::join_path(path, listeners_dir);
    path = platform::join_path(path, listener_name);
    return platform::join_path(path, session_file);
}

std::string discover_session(const std::string& home, const std::string& listener_name) {
    // The file is read once, with no retry, so a caller must first give the listener time to write
    // it.
    const std::string path = session_file_path(home, listener_name);
    return session_from_info(harness::expect(platform::read_file(path), "info.json missing"));
}

std::string session_from_info(std::string_view text) {
    if (!platform::is_valid_utf8(text)) {
        harness::fail("info.json missing: " +
                      platform::describe(platform::make_error(platform::ErrorKind::InvalidData, "stream did not contain valid UTF-8")));
    }
    nlohmann::json document = harness::expect(parse_json_document(text), "info.json parse");
    // A document that is no object, has no such member or holds something other than a string
    // there ends in the one failure below.
    if (document.is_object()) {
        auto member = document.find(session_id_member);
        if (member != document.end() && member->is_string()) return member->get<std::string>();
    }
    harness::fail("session_id field missing");
}

}  // namespace check
