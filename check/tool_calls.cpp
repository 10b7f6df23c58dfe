/*
 * Runs the tool as a child process in two ways. spawn_tool starts it and hands the running child
 * to the caller, who has to take and read its outputs. run_send, run_hook_check and run_stop go
 * through call_tool, which feeds the input, reads both outputs, awaits the exit and kills a call
 * that outlasts its limit. In each command the sandbox variables come first and any extra ones
 * after them, an order call_text relies on. Whether a failed step raises depends on the
 * StepMessages handed to call_tool: send and hook-check pass them, stop does not.
 */
#include "check/tool_calls.hpp"

#include <algorithm>
#include <optional>

#include "check/duration_text.hpp"
#include "check/tool_contract.hpp"
#include "harness/assertions.hpp"
#include "harness/diagnostic.hpp"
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

// What each step of a call says when it fails. An absent message is the
// harness's own form for that step (unwrap).
struct StepMessages {
    std::string_view spawn_failed;                  // error with message
    std::optional<std::string_view> stdin_missing;  // fixed message
    std::optional<std::string_view> write_failed;   // error with message
    std::string_view wait_failed;                   // error with message
};

// With no message for its input steps, hook-check fails there in the harness's plain form, while
// send has its own words for each step.
const StepMessages hook_check_steps{"spawn hook-check failed", std::nullopt, std::nullopt, "wait hook-check failed"};
const StepMessages send_steps{"spawn send failed", "deliver stdin missing", "write to deliver stdin failed",
                              "wait send failed"};

struct CallOutcome {
    platform::CapturedOutput output;
    std::int32_t exit_code = 0;
};

// The call as the history tells of its start: its arguments, the variables
// it gets beyond every call's, and its input.
std::string call_text(const platform::Command& command, std::optional<std::string_view> input) {
    std::string text = args_text(command.args);
    // tool_environment gives the same number of variables for any home, so an empty one serves to
    // count them. It returns three, so printing starts at index 3; a variable put in front of them
    // would shift this and hide an extra one.
    const std::size_t common = tool_environment(std::string()).size();
    for (std::size_t i = common; i < command.env.size(); ++i) {
        text += "; " + command.env[i].first + "=" + harness::quoted(command.env[i].second);
    }
    if (input) text += "; standard input " + harness::quoted(*input);
    return text;
}

// Runs one call of the tool (named `call` in messages and the history): its
// input written and closed, both outputs read to their ends and its exit
// awaited, the last two within the limit. With messages, every step that
// fails raises its failure, and so does the limit ("send must end within
// 10 s; stderr: ..."). Without (the outcome is ignored, and there is no
// input), each of these ends the call quietly with nothing; only a read
// error fails, in the plain form. A call past the limit is killed.
std::optional<CallOutcome> call_tool(std::string_view call, const platform::Command& command,
                                     std::optional<std::string_view> input,
                                     const std::optional<StepMessages>& messages, std::chrono::milliseconds limit,
                                     const History& history) {
    const std::string name(call);
    auto started = TrackedChild::start(command);
    if (!started) {
        history.note(name + " could not be started: " + platform::describe(started.error()));
        if (!messages) return std::nullopt;
        // started holds an error here, so this raises and the value below is only taken from a
        // child that runs.
        harness::expect(std::move(started), messages->spawn_failed);
    }
    TrackedChild& child = started.value();
    history.note(name + " started, process " + std::to_string(child.id()) + ": " + call_text(command, input));

    if (input) {
        std::optional<platform::PipeWriter> pipe = child.take_stdin();
        if (!pipe && messages->stdin_missing) harness::fail(std::string(*messages->stdin_missing));
        // Reached without a pipe only if there is no fixed message for that; unwrap then raises
        // the plain form.
        platform::PipeWriter writer = harness::unwrap(std::move(pipe));
        auto written = writer.write_all(*input);
        if (!written) {
            // Noted before the failure is raised below, as nothing after that would reach the
            // history.
            history.note(name + "'s standard input could not be written: " + platform::describe(written.error()));
        }
        if (messages->write_failed) {
            harness::expect(std::move(written), *messages->write_failed);
        } else {
            harness::unwrap(std::move(written));
        }
        // The close is what tells the tool that its input is complete; one that reads to the end
        // would otherwise wait until the limit kills it.
        writer.close();
    }

    // Taken after the input is written, so the write is outside the limit. The reading and the
    // wait for the exit share this one deadline.
    const auto deadline = platform::monotonic_now() + limit;
    auto bounded = platform::read_both_within(child.take_stdout(), child.take_stderr(), limit);
    if (!bounded) history.note("reading " + name + "'s output failed: " + platform::describe(bounded.error()));
    platform::BoundedOutput read = harness::unwrap(std::move(bounded));
    std::optional<std::int32_t> exit_code;
    // If the outputs have not ended, the limit is already spent: exit_code stays empty without a
    // wait, and the call goes on to the kill below.
    if (read.ended) {
        // Rounded up, so that 0.4 ms left become 1 ms and not 0; a rest below zero is raised to 0,
        // which still picks up a child that has exited.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - platform::monotonic_now());
        auto waited = child.wait_for(std::max(left, std::chrono::milliseconds(0)));
        if (!waited) {
            history.note("waiting for " + name + "'s end failed: " + platform::describe(waited.error()));
            if (!messages) return std::nullopt;
            harness::expect(std::move(waited), messages->wait_failed);
        }
        exit_code = waited.value();
    }
    // A reference into read, so it must not be used once the return at the end has moved the
    // output away.
    const std::string& errors = read.output.stderr_bytes;
    // Two cases meet here: an output that stayed open, and a child that closed both outputs but
    // did not exit in time.
    if (!exit_code) {
        (void)child.kill();
        (void)child.wait();
        history.note_with_errors(name + " did not end within " + duration_text(limit) + ": killed", errors);
        if (!messages) return std::nullopt;
        harness::fail(name + " must end within " + duration_text(limit) +
                      "; stderr: " + platform::decode_utf8_lossy(errors));
    }
    history.note_with_errors(name + " ended: status " + std::to_string(*exit_code), errors);
    return CallOutcome{std::move(read.output), *exit_code};
}

}  // namespace

// Joins the prefix, the process id and the wall clock with underscores, as in
// "x_4711_1700000000000000000". The id keeps processes running at the same time apart, the
// nanoseconds keep calls within one process apart.
std::string unique_name(std::string_view prefix) {
    std::string name(prefix);
    name += '_';
    name += std::to_string(platform::current_process_id());
    name += '_';
    name += platform::to_decimal(platform::wall_clock_nanos());
    return name;
}

// Both home variables name the sandbox, so the tool finds the same home whichever it reads. The
// state directory is joined as in session_file_path, which has to lead to the same place.
EnvPairs tool_environment(const std::string& home) {
    return {
        {std::string(env_home), home},
        {std::string(env_userprofile), home},
        {std::string(env_qev_home), platform::join_path(home, state_home_dir)},
    };
}

// Returns as soon as the child runs. Both outputs are pipes, so the caller must keep reading them,
// or the child stops once a pipe is full; standard input is the check's own.
TrackedChild spawn_tool(std::string_view program, const std::string& home, const std::vector<std::string>& args,
                        const EnvPairs& extra, const History& history) {
    platform::Command command = piped(tool_command(program, home, args), platform::Stdio::Inherit);
    // Appended behind the common variables, where call_text looks for those it has to show.
    command.env.insert(command.env.end(), extra.begin(), extra.end());
    auto started = TrackedChild::start(command);
    if (!started) {
        history.note("listener could not be started: " + platform::describe(started.error()));
    } else {
        history.note("listener started, process " + std::to_string(started.value().id()) + ": " +
                     call_text(command, std::nullopt));
    }
    return harness::expect(std::move(started), "spawn failed");
}

std::string args_text(const std::vector<std::string>& args) {
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty()) text += ' ';
        // An empty argument is quoted because it would otherwise vanish from the text. The cast
        // matters where char is signed: the bytes of a non-ASCII letter would be negative there,
        // count as control characters and force quotes.
        const bool plain = !arg.empty() && std::none_of(arg.begin(), arg.end(), [](char c) {
            return c == ' ' || c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        text += plain ? arg : harness::quoted(arg);
    }
    return text;
}

// Session s1 gives {"session_id":"s1"}. The id was read from a file and may hold any character, so
// it is escaped to keep the JSON valid.
std::string hook_payload(std::string_view session_id) {
    return R"({"session_id":")" + harness::json_text_escaped(session_id) + R"("})";
}

HookCheckResult run_hook_check(std::string_view program, const std::string& home, const std::string& session_id,
                               std::chrono::milliseconds limit, const History& history) {
    platform::Command command = piped(tool_command(program, home, hook_check_args()), platform::Stdio::Pipe);
    // The tool gets the session id twice, in this variable and in the JSON on its standard input,
    // and both must be the same.
    command.env.emplace_back(std::string(env_session_id), session_id);
    CallOutcome outcome =
        *call_tool(cmd_hook_check, command, hook_payload(session_id), hook_check_steps, limit, history);
    return {platform::decode_utf8_lossy(outcome.output.stdout_bytes), outcome.exit_code};
}

void run_send(std::string_view program, const std::string& home, const std::string& listener_name,
              const std::string& token, std::chrono::milliseconds limit, const History& history) {
    platform::Command command = piped(tool_command(program, home, send_args(listener_name)), platform::Stdio::Pipe);
    // The token goes in as one line. As in run_hook_check, passing messages is what makes the
    // dereference valid.
    CallOutcome outcome = *call_tool(cmd_send, command, token + "\n", send_steps, limit, history);
    harness::assert_eq(outcome.exit_code, 0,
                       "send must exit 0; stderr: " + platform::decode_utf8_lossy(outcome.output.stderr_bytes));
}

void run_stop(std::string_view program, const std::string& home, const std::string& listener_name,
              std::chrono::milliseconds limit, const History& history) {
    // Standard input is the null device, since stop is given no input. Its status is not looked
    // at: the caller goes on to wait for the listener's exit and then kills it in any case.
    platform::Command command = piped(tool_command(program, home, stop_args(listener_name)), platform::Stdio::Null);
    (void)call_tool(cmd_stop, command, std::nullopt, std::nullopt, limit, history);
}

}  // namespace check
