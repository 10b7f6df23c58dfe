// The race between the tool's two delivery paths, and its verdict.
#include "check/tests/stream_hook_race.hpp"

#include <chrono>
#include <optional>
#include <string>

#include "check/duration_text.hpp"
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

bool contains(std::string_view text, std::string_view token) { return text.find(token) != std::string_view::npos; }

void wait_for_first_sighting(StreamCapture& capture, std::string_view hook_output, std::string_view token) {
    const auto deadline = platform::monotonic_now() + sighting_limit;
    while (platform::monotonic_now() < deadline) {
        if (contains(capture.copy(), token) || contains(hook_output, token)) return;
        platform::sleep_for(sighting_poll);
    }
}

void wait_for_exit(TrackedChild& listener) {
    const auto deadline = platform::monotonic_now() + exit_limit;
    while (platform::monotonic_now() < deadline) {
        auto exited = listener.try_wait();
        if (!exited || exited.value().has_value()) return;
        platform::sleep_for(exit_poll);
    }
}

// Why the stream text is not the whole stream, if it is not: the reader
// stopped early, or the stream's end did not come within its limit (a
// process the listener started holds its output).
std::optional<std::string> stream_cut_short(StreamCapture& capture, bool reader_finished,
                                            std::chrono::milliseconds limit) {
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
    for (std::size_t at = text.find(token); at != std::string_view::npos; at = text.find(token, at + token.size())) {
        ++count;
    }
    return count;
}

void stream_and_hook_check_deliver_exactly_once(const WaitLimits& limits) {
    SandboxHome home = create_sandbox_home();

    Listener listener = start_listener(tool_path, home.path());
    platform::sleep_for(session_pause);
    const std::string session_id = discover_session(home.path(), listener.name);

    const std::string token = std::string(token_prefix) + unique_name(token_name_prefix);
    run_send(tool_path, home.path(), listener.name, token, limits.send);
    platform::sleep_for(hook_pause);
    HookCheckResult hook = run_hook_check(tool_path, home.path(), session_id, limits.hook_check);
    harness::assert_eq(hook.exit_code, 0, "hook-check must always exit 0");

    wait_for_first_sighting(*listener.capture, hook.output, token);

    run_stop(tool_path, home.path(), listener.name, limits.stop);
    wait_for_exit(listener.child);
    (void)listener.child.kill();
    (void)listener.child.wait();
    const bool reader_finished = join_readers(listener, limits.stream_end);

    const std::string stream_text = listener.capture->copy();
    const std::size_t stream_count = count_occurrences(stream_text, token);
    const std::size_t hook_count = count_occurrences(hook.output, token);
    const std::string counts =
        "stream_count=" + std::to_string(stream_count) + " hook_count=" + std::to_string(hook_count);
    const std::string outputs =
        "\nstream stdout: " + harness::quoted(stream_text) + "\nhook stdout: " + harness::quoted(hook.output);
    // A stream cut short can hide deliveries but never add any: a total
    // above 1 is a verdict all the same, any other total is none.
    const auto cut_short = stream_cut_short(*listener.capture, reader_finished, limits.stream_end);
    const std::string not_read_to_end = "listener stream not read to its end: " + cut_short.value_or("");
    if (cut_short && stream_count + hook_count <= 1) {
        harness::fail(not_read_to_end + "; " + counts + " so far" + outputs);
    }
    harness::assert_eq(stream_count + hook_count, std::size_t{1},
                       "exactly-once invariant violated: " + counts + " (expected total=1)" + outputs +
                           (cut_short ? "\n" + not_read_to_end : ""));
}

}  // namespace check
