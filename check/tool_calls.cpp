#include "check/tool_calls.hpp"

#include <optional>

#include "check/duration_text.hpp"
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

platform::Command piped(platform::Command command, platform::Stdio stdin_mode) {
    command.stdin_mode = stdin_mode;
    command.stdout_mode = platform::Stdio::Pipe;
    command.stderr_mode = platform::Stdio::Pipe;
    return command;
}

// What each step of a call says when it fails, naming the call. An absent
// message is the harness's own form for that step (unwrap).
struct StepMessages {
    std::string_view call;                          // as the bound's message names it
    std::string_view spawn_failed;                  // error with message
    std::optional<std::string_view> stdin_missing;  // fixed message
    std::optional<std::string_view> write_failed;   // error with message
    std::string_view wait_failed;                   // error with message
};

const StepMessages hook_check_steps{"hook-check", "spawn hook-check failed", std::nullopt, std::nullopt,
                                    "wait hook-check failed"};
const StepMessages send_steps{"send", "spawn send failed", "deliver stdin missing", "write to deliver stdin failed",
                              "wait send failed"};

struct CallOutcome {
    platform::CapturedOutput output;
    std::int32_t exit_code = 0;
};

// Runs one call of the tool: its input written and closed, both outputs
// read to their ends and its exit awaited, the last two within the limit.
// With messages, every step that fails raises its failure, and so does the
// limit ("send must end within 10 s; stderr: ..."). Without (the outcome is
// ignored, and there is no input), each of these ends the call quietly with
// nothing; only a read error fails, in the plain form. A call past the
// limit is killed.
std::optional<CallOutcome> call_tool(const platform::Command& command, std::optional<std::string_view> input,
                                     const std::optional<StepMessages>& messages, std::chrono::milliseconds limit) {
    auto started = TrackedChild::start(command);
    if (!started) {
        if (!messages) return std::nullopt;
        harness::expect(std::move(started), messages->spawn_failed);
    }
    TrackedChild& child = started.value();

    if (input) {
        std::optional<platform::PipeWriter> pipe = child.take_stdin();
        if (!pipe && messages->stdin_missing) harness::fail(std::string(*messages->stdin_missing));
        platform::PipeWriter writer = harness::unwrap(std::move(pipe));
        auto written = writer.write_all(*input);
        if (messages->write_failed) {
            harness::expect(std::move(written), *messages->write_failed);
        } else {
            harness::unwrap(std::move(written));
        }
        writer.close();
    }

    const auto deadline = platform::monotonic_now() + limit;
    platform::BoundedOutput read =
        harness::unwrap(platform::read_both_within(child.take_stdout(), child.take_stderr(), limit));
    std::optional<std::int32_t> exit_code;
    if (read.ended) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - platform::monotonic_now());
        auto waited = child.wait_for(std::max(left, std::chrono::milliseconds(0)));
        if (!waited) {
            if (!messages) return std::nullopt;
            harness::expect(std::move(waited), messages->wait_failed);
        }
        exit_code = waited.value();
    }
    if (!exit_code) {
        (void)child.kill();
        (void)child.wait();
        if (!messages) return std::nullopt;
        harness::fail(std::string(messages->call) + " must end within " + duration_text(limit) +
                      "; stderr: " + platform::decode_utf8_lossy(read.output.stderr_bytes));
    }
    return CallOutcome{std::move(read.output), *exit_code};
}

}  // namespace

std::string unique_name(std::string_view prefix) {
    std::string name(prefix);
    name += '_';
    name += std::to_string(platform::current_process_id());
    name += '_';
    name += platform::to_decimal(platform::wall_clock_nanos());
    return name;
}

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
    return R"({"session_id":")" + harness::json_text_escaped(session_id) + R"("})";
}

HookCheckResult run_hook_check(std::string_view program, const std::string& home, const std::string& session_id,
                               std::chrono::milliseconds limit) {
    platform::Command command =
        piped(tool_command(program, home, hook_check_args()), platform::Stdio::Pipe);
    command.env.emplace_back(std::string(env_session_id), session_id);
    CallOutcome outcome = *call_tool(command, hook_payload(session_id), hook_check_steps, limit);
    return {platform::decode_utf8_lossy(outcome.output.stdout_bytes), outcome.exit_code};
}

void run_send(std::string_view program, const std::string& home, const std::string& listener_name,
              const std::string& token, std::chrono::milliseconds limit) {
    platform::Command command = piped(tool_command(program, home, send_args(listener_name)), platform::Stdio::Pipe);
    CallOutcome outcome = *call_tool(command, token + "\n", send_steps, limit);
    harness::assert_eq(outcome.exit_code, 0,
                       "send must exit 0; stderr: " + platform::decode_utf8_lossy(outcome.output.stderr_bytes));
}

void run_stop(std::string_view program, const std::string& home, const std::string& listener_name,
              std::chrono::milliseconds limit) {
    platform::Command command =
        piped(tool_command(program, home, stop_args(listener_name)), platform::Stdio::Null);
    (void)call_tool(command, std::nullopt, std::nullopt, limit);
}

}  // namespace check
