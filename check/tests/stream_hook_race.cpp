// The race between the tool's two delivery paths, and its verdict.
#include "check/tests/stream_hook_race.hpp"

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "check/duration_text.hpp"
#include "check/generated/test_position.hpp"
#include "check/history.hpp"
#include "check/sandbox_home.hpp"
#include "check/stream_listener.hpp"
#include "check/tool_calls.hpp"
#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "harness/diagnostic.hpp"
#include "platform/clock.hpp"

namespace check {

namespace {

bool contains(std::string_view text, std::string_view token) { return text.find(token) != std::string_view::npos; }

// Polls until the token shows on either path. The hook's output is already complete, so only the
// listener's text can change between looks. A miss raises nothing: it is noted, and the final
// count decides.
void wait_for_first_sighting(StreamCapture& capture, std::string_view hook_output, std::string_view token,
                             const History& history) {
    const auto deadline = platform::monotonic_now() + sighting_limit;
    while (platform::monotonic_now() < deadline) {
        // When both paths hold the token, the note names the listener's output only; where_found
        // later lists every place.
        const bool on_stream = contains(capture.copy(), token);
        if (on_stream || contains(hook_output, token)) {
            history.note(on_stream ? "token seen in the listener's output" : "token seen in hook-check's output");
            return;
        }
        platform::sleep_for(sighting_poll);
    }
    history.note("token not seen within " + duration_text(sighting_limit));
}

// Gives the listener time to end by itself after stop. Nothing is returned, because the caller
// kills and reaps the child whatever happened here; the last note speaks of that kill before it is
// done.
void wait_for_exit(TrackedChild& listener, const History& history) {
    const auto deadline = platform::monotonic_now() + exit_limit;
    while (platform::monotonic_now() < deadline) {
        auto exited = listener.try_wait();
        if (!exited) {
            history.note("asking whether the listener has exited failed: " + platform::describe(exited.error()));
            return;
        }
        if (exited.value()) {
            history.note("listener exited: status " + std::to_string(*exited.value()));
            return;
        }
        platform::sleep_for(exit_poll);
    }
    history.note("listener still running " + duration_text(exit_limit) + " after stop: killed");
}

// The lines of text (counted from 1) on which token occurs, once for each
// occurrence.
std::vector<std::size_t> lines_of_occurrences(std::string_view text, std::string_view token) {
    std::vector<std::size_t> lines;
    std::size_t line = 1;
    std::size_t counted_to = 0;
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + token.size())) {
        line += static_cast<std::size_t>(std::count(text.begin() + counted_to, text.begin() + at, '\n'));
        counted_to = at;
        lines.push_back(line);
    }
    return lines;
}

// Where the token was found, as the history tells it: each line of the
// listener's output that holds it, with when that line came, and each line
// of hook-check's.
std::string where_found(StreamCapture& capture, std::string_view stream_text, std::string_view hook_output,
                        std::string_view token, const History& history) {
    std::string stream_places;
    for (std::size_t line : lines_of_occurrences(stream_text, token)) {
        if (!stream_places.empty()) stream_places += ", ";
        stream_places += "line " + std::to_string(line);
        // The numbers match the capture's own because stream_text is a copy of its text, in which
        // each stored line ends with one line feed.
        if (auto arrived = capture.arrival_of_line(line)) {
            stream_places += " (read at " + history.time_of(*arrived) + ")";
        }
    }
    std::string hook_places;
    for (std::size_t line : lines_of_occurrences(hook_output, token)) {
        hook_places += (hook_places.empty() ? "line " : ", line ") + std::to_string(line);
    }
    return "token in the listener's output: " + (stream_places.empty() ? "nowhere" : stream_places) +
           "; in hook-check's output: " + (hook_places.empty() ? "nowhere" : hook_places);
}

// Why the stream text is not the whole stream, if it is not: the reader
// stopped early, or the stream's end did not come within its limit (a
// process the listener started holds its output).
std::optional<std::string> stream_cut_short(StreamCapture& capture, bool reader_finished,
                                            std::chrono::milliseconds limit) {
    // The early stop is asked about first: a reader that gave up also counts as finished, so
    // reader_finished alone would pass its partial text off as whole.
    if (auto reason = capture.stopped_early()) return reason;
    if (!reader_finished) return "it did not end within " + duration_text(limit) + " of the listener's end";
    return std::nullopt;
}

}  // namespace

const harness::TestDescriptor stream_hook_race_descriptor{
    .name = "stream_and_hook_check_deliver_exactly_once",
    .ignore = false,
    .ignore_message = std::nullopt,
    .source_path = generated::test_source_path,
    .start_line = generated::test_start_line,
    .start_col = generated::test_start_col,
    .end_line = generated::test_end_line,
    .end_col = generated::test_end_col,
    .should_panic = {},
    .compile_fail = false,
    .no_run = false,
    .test_type = harness::TestType::Integration,
};

std::size_t count_occurrences(std::string_view text, std::string_view token) {
    std::size_t count = 0;
    // The search goes on behind the match, so "aa" occurs once in "aaa". The token must not be
    // empty, or the search would stay at one place for ever.
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + token.size())) {
        ++count;
    }
    return count;
}

// Sends one token, lets both paths deliver it, ends the listener and counts the token in the two
// outputs. The order matters: the counting needs the listener dead and its stream read to the end,
// since a second delivery may come late.
void stream_and_hook_check_deliver_exactly_once(const WaitLimits& limits) {
    const History history = History::from_environment();
    history.note("the check starts; the tool is " + std::string(tool_path));
    SandboxHome home = create_sandbox_home();
    history.note("sandbox home " + home.path());

    Listener listener = start_listener(tool_path, home.path(), history);
    // discover_session looks for the session file only once, so this pause is all the time the
    // listener has to write it.
    platform::sleep_for(session_pause);
    // Noted before the file is read, so that the history already holds the listener's state if the
    // read below raises.
    note_listener_state(listener, "info.json looked for at " + session_file_path(home.path(), listener.name),
                        history, limits.stream_end);
    const std::string session_id = discover_session(home.path(), listener.name);
    history.note("session id " + harness::quoted(session_id));

    // The token carries the process id and the time, so text from another run is not counted as
    // this message.
    const std::string token = std::string(token_prefix) + unique_name(token_name_prefix);
    run_send(tool_path, home.path(), listener.name, token, limits.send, history);
    // run_send returns after send has exited, so hook-check starts 50 ms after that and not 50 ms
    // after send's start.
    platform::sleep_for(hook_pause);
    HookCheckResult hook = run_hook_check(tool_path, home.path(), session_id, limits.hook_check, history);
    harness::assert_eq(hook.exit_code, 0, "hook-check must always exit 0");

    wait_for_first_sighting(*listener.capture, hook.output, token, history);

    run_stop(tool_path, home.path(), listener.name, limits.stop, history);
    // Waits before the kill, so that a listener that is still writing out what it received can
    // finish.
    wait_for_exit(listener.child, history);
    (void)listener.child.kill();
    (void)listener.child.wait();
    // Comes after the kill and the wait, since a running listener would hold its output open and
    // use up the limit.
    const bool reader_finished = join_readers(listener, limits.stream_end);

    // Copied once: a reader that has not finished may still append, and the places and the counts
    // below must speak of the same text.
    const std::string stream_text = listener.capture->copy();
    // A stream cut short can hide deliveries but never add any: a total
    // above 1 is a verdict all the same, any other total is none.
    const auto cut_short = stream_cut_short(*listener.capture, reader_finished, limits.stream_end);
    history.note_with_errors(cut_short ? "listener's output not read to its end: " + *cut_short
                                       : "listener's output read to its end",
                             listener.errors->copy(), listener.errors->total());
    // Written before any of the verdicts below, so that the history has the places even when one
    // of them raises.
    history.note(where_found(*listener.capture, stream_text, hook.output, token, history));

    const std::size_t stream_count = count_occurrences(stream_text, token);
    const std::size_t hook_count = count_occurrences(hook.output, token);
    const std::string counts =
        "stream_count=" + std::to_string(stream_count) + " hook_count=" + std::to_string(hook_count);
    const std::string outputs =
        "\nstream stdout: " + harness::quoted(stream_text) + "\nhook stdout: " + harness::quoted(hook.output);
    const std::string not_read_to_end = "listener stream not read to its end: " + cut_short.value_or("");
    // Cut short, counts of 1 and 0 give no verdict, as a second delivery may be in the unread
    // part; 1 and 1 go on to the assertion, which fails.
    if (cut_short && stream_count + hook_count <= 1) {
        harness::fail(not_read_to_end + "; " + counts + " so far" + outputs);
    }
    // A total of 0 means that the message was lost, 2 that it came twice, be it on both paths or
    // on one.
    harness::assert_eq(stream_count + hook_count, std::size_t{1},
                       "exactly-once invariant violated: " + counts + " (expected total=1)" + outputs +
                           (cut_short ? "\n" + not_read_to_end : ""));
}

}  // namespace check
