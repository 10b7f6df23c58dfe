/*
 * Builds and runs the command lines for the tool under test, each pointed at a sandbox home
 * through its environment. The calls share two steps: one sets program, arguments and environment,
 * the other chooses the pipes. Hook-check, send and stop then run to their end, with output
 * drained before the child is waited for, while the general spawn hands the running child to its
 * caller. Hook-check and send also write to the child's stdin and close it before reading.
 */
#include "check/tool_calls.hpp"

#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "harness/internal/text/json_string.hpp"
#include "platform/clock.hpp"
#include "platform/fs.hpp"
#include "platform/utf8.hpp"

namespace check {

namespace {

platform::Command tool_command(std::string_view program, const std::string& home, std::vector<std::string> args) {
    platform::Command command;
    command.program = std::string(program);
    command.args = std::move(args);
    command.env = tool_environment(home);
    return command;
}

// Stdout and stderr are piped for every call, so whoever starts the child must drain both. Only
// stdin differs: inherited, piped or null.
platform::Command piped(platform::Command command, platform::Stdio stdin_mode) {
    command.stdin_mode = stdin_mode;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    return command;
}

}  // namespace

// The prefix "body" in process 42 at 1700 ns gives "body_42_1700". The process id separates runs
// going on at once, the time separates runs that get the same id.
std::string unique_name(std::string_view prefix) {
    std::string name(prefix);
    name += '_';
    name += std::to_string(platform::current_process_id());
    name += '_';
    name += platform::to_decimal(platform::wall_clock_nanos());
    return name;
}

// For the home /tmp/h the state home is /tmp/h/.qev. HOME is the usual home variable on POSIX and
// USERPROFILE on Windows, so both lead into the sandbox.
EnvPairs tool_environment(const std::string& home) {
    return {
        {std::string(env_home), home},
        {std::string(env_userprofile), home},
        {std::string(env_qev_home), platform::join_path(home, state_home_dir)},
    };
}

TrackedChild spawn_tool(std::string_view program, const std::string& home, const std::vector<std::string>& args,
                        const EnvPairs& extra) {
    platform::Command command = piped(tool_command(program, home, args), platform::Stdio::Inherit);
    command.env.insert(command.env.end(), extra.begin(), extra.end());
    return harness::expect(TrackedChild::start(command), "spawn failed");
}

std::string hook_payload(std::string_view session_id) {
    // The template supplies the quotes around the id, so only the inner text is escaped: s1
    // becomes {"session_id":"s1"}.
    return R"({"session_id":")" + harness::json_text_escaped(session_id) + R"("})";
}

HookCheckResult run_hook_check(std::string_view program, const std::string& home, const std::string& session_id) {
    platform::Command command =
        piped(tool_command(program, home, {std::string(cmd_hook_check)}), platform::Stdio::Pipe);
    // The session reaches the tool twice, in this variable and in the payload on stdin, and both
    // must name the same id.
    command.env.emplace_back(std::string(env_session_id), session_id);
    TrackedChild child = harness::expect(TrackedChild::start(command), "spawn hook-check failed");

    platform::PipeWriter input = harness::unwrap(child.take_stdin());
    harness::unwrap(input.write_all(hook_payload(session_id)));
    // Without the close, a child that reads its input to the end would wait forever, and so would
    // the read below.
    input.close();
    // Both pipes are emptied before the wait, because a child blocked on a full pipe never exits.
    // Stderr is read for that reason alone and then dropped.
    platform::CapturedOutput output = harness::unwrap(platform::read_both_to_end(child.take_stdout(), child.take_stderr()));
    std::int32_t exit_code = harness::expect(child.wait(), "wait hook-check failed");
    return {platform::decode_utf8_lossy(output.stdout_bytes), exit_code};
}

void run_send(std::string_view program, const std::string& home, const std::string& listener_name,
              const std::string& token) {
    platform::Command command = piped(
        tool_command(program, home, {std::string(cmd_send), listener_name, std::string(sender_name)}),
        platform::Stdio::Pipe);
    TrackedChild child = harness::expect(TrackedChild::start(command), "spawn send failed");

    std::optional<platform::PipeWriter> input = child.take_stdin();
    if (!input) harness::fail("deliver stdin missing");
    // The line break ends the message but is not part of the token that the check counts.
    harness::expect(input->write_all(token + "\n"), "write to deliver stdin failed");
    input->close();
    platform::CapturedOutput output = harness::unwrap(platform::read_both_to_end(child.take_stdout(), child.take_stderr()));
    std::int32_t exit_code = harness::expect(child.wait(), "wait send failed");
    harness::assert_eq(exit_code, 0, "send must exit 0; stderr: " + platform::decode_utf8_lossy(output.stderr_bytes));
}

void run_stop(std::string_view program, const std::string& home, const std::string& listener_name) {
    platform::Command command =
        piped(tool_command(program, home, {std::string(cmd_stop), listener_name}), platform::Stdio::Null);
    auto started = TrackedChild::start(command);
    // A stop that cannot be started is passed over, since the check kills the listener afterwards
    // anyway.
    if (!started) return;
    TrackedChild& child = started.value();
    harness::unwrap(platform::read_both_to_end(child.take_stdout(), child.take_stderr()));
    (void)child.wait();
}

}  // namespace check
