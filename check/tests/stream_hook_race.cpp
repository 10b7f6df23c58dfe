// The race between the tool's two delivery paths, and its verdict.
#include "check/tests/stream_hook_race.hpp"

#include <chrono>

#include "check/generated/test_position.hpp"
#include "check/sandbox_home.hpp"
#include "check/stream_listener.hpp"
#include "check/tool_calls.hpp"
#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "harness/diagnostic.hpp"
#include "platform/clock.hpp"

namespace check {

namespace {

using namespace std::chrono_literals;

// The check's timing. The listener gets 500 ms to write its session file;
// send and hook-check are 50 ms apart so both paths are live for the race.
constexpr auto session_pause = 500ms;
constexpr auto hook_pause = 50ms;
constexpr auto sighting_limit = 2s;
constexpr auto sighting_poll = 100ms;
constexpr auto exit_limit = 12s;
constexpr auto exit_poll = 200ms;
// Bounds the wait for the stream's end: a grandchild of the listener that
// kept its output open would otherwise hold the check forever.
constexpr auto reader_limit = 10s;

bool contains(std::string_view text, std::string_view token) { return text.find(token) != std::string_view::npos; }

// The hook's output is complete before this is called, so a token in it ends the wait on the first
// pass; otherwise the loop looks at the stream every 100 ms, about 20 times in 2 s. Running out of
// time is not a failure here, since the count made later gives the verdict.
void wait_for_first_sighting(StreamCapture& capture, std::string_view hook_output, std::string_view token) {
    const auto deadline = platform::monotonic_now() + sighting_limit;
    while (platform::monotonic_now() < deadline) {
        if (contains(capture.copy(), token) || contains(hook_output, token)) return;
        platform::sleep_for(sighting_poll);
    }
}

// Returns on an exit status, on an error from try_wait, or after 12 s. The caller need not know
// which, as it kills and waits for the child in any case.
void wait_for_exit(TrackedChild& listener) {
    const auto deadline = platform::monotonic_now() + exit_limit;
    while (platform::monotonic_now() < deadline) {
        auto exited = listener.try_wait();
        if (!exited || exited.value().has_value()) return;
        platform::sleep_for(exit_poll);
    }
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
    // The search resumes behind the whole match, so "aa" occurs twice in "aaaa", not three times.
    // The token must not be empty, or the position would never move on.
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + token.size())) {
        ++count;
    }
    return count;
}

void stream_and_hook_check_deliver_exactly_once() {
    SandboxHome home = create_sandbox_home();

    Listener listener = start_listener(tool_path, home.path());
    // The session id is read from what the listener writes after it starts, so this pause has to
    // come before the lookup.
    platform::sleep_for(session_pause);
    const std::string session_id = discover_session(home.path(), listener.name);

    // In process 42 at 1700 ns this gives RACE_TOKEN_body_42_1700, so text from another run cannot
    // be counted as this message.
    const std::string token = "RACE_TOKEN_" + unique_name("body");
    run_send(tool_path, home.path(), listener.name, token);
    platform::sleep_for(hook_pause);
    HookCheckResult hook = run_hook_check(tool_path, home.path(), session_id);
    // run_hook_check hands the status back unjudged, so it is judged here, before its output is
    // used.
    harness::assert_eq(hook.exit_code, 0, "hook-check must always exit 0");

    wait_for_first_sighting(*listener.capture, hook.output, token);

    run_stop(tool_path, home.path(), listener.name);
    wait_for_exit(listener.child);
    (void)listener.child.kill();
    (void)listener.child.wait();
    // The join happens only once the reader is known to be done, as it could block otherwise.
    // After a timeout the verdict uses what was captured so far.
    if (listener.capture->wait_reader_finished(reader_limit)) (void)listener.reader.join();

    // Copied only after the listener has been stopped, so that a second delivery arriving after
    // the first sighting is counted too.
    const std::string stream_text = listener.capture->copy();
    const std::size_t stream_count = count_occurrences(stream_text, token);
    const std::size_t hook_count = count_occurrences(hook.output, token);
    // Counts of 1 and 0, or 0 and 1, pass. A total of 2 means a duplicate and 0 a lost message,
    // and the text shows which path did what.
    harness::assert_eq(stream_count + hook_count, std::size_t{1},
                       "exactly-once invariant violated: stream_count=" + std::to_string(stream_count) +
                           " hook_count=" + std::to_string(hook_count) + " (expected total=1)\nstream stdout: " +
                           harness::quoted(stream_text) + "\nhook stdout: " + harness::quoted(hook.output));
}

}  // namespace check
