// Starting nelk in a private home.
#include "tests/nelk/nelk_sandbox.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/fs.hpp"
#include "tests/nelk/wait_support.hpp"

namespace nelk_test {

// state_home_ is computed from home_, so home_ must stay declared before it in the class: members
// are initialised in declaration order, whatever this list says. Listener paths and QEV_HOME both
// derive from this one value, which keeps the tests and the tool looking in the same place.
NelkSandbox::NelkSandbox() : state_home_(home_.join(".qev")) {}

// For the name "first" this gives .qev/nelkery/first under the sandbox's home.
std::string NelkSandbox::listener_dir(std::string_view name) const {
    return platform::join_path(platform::join_path(state_home_, "nelkery"), name);
}

std::string NelkSandbox::info_path(std::string_view name) const {
    return platform::join_path(listener_dir(name), "info.json");
}

std::string NelkSandbox::record_path(std::string_view name) const {
    return platform::join_path(listener_dir(name), "listener.json");
}

// The shared base of every nelk call. The start functions add their extra variables and choose the
// streams on the copy returned here.
platform::Command NelkSandbox::command(const std::vector<std::string>& args, std::string_view faults) const {
    platform::Command command;
    command.program = NELK_PATH;
    command.args = args;
    // NELK_FAULT is set even when faults is empty, so the child gets this call's choice. HOME and
    // USERPROFILE both name the sandbox root, so a lookup by either ends there.
    command.env = {{"HOME", root()}, {"USERPROFILE", root()}, {"QEV_HOME", state_home_},
                   {"NELK_FAULT", std::string(faults)}};
    // The tool's other settings come from the test alone, as extra pairs.
    command.removed_env = {"NELK_LATE_ACK_ONE_IN", "NELK_LATE_ACK_MS", "NELK_SESSION_ID"};
    // The listener's diagnostics show up beside the test's own output.
    command.stderr_mode = platform::Stdio::Inherit;
    return command;
}

StartedRun NelkSandbox::start(const std::vector<std::string>& args, std::string_view faults,
                              const std::vector<std::pair<std::string, std::string>>& extra_env) const {
    return StartedRun(start_child(args, faults, extra_env));
}

platform::Child NelkSandbox::start_child(const std::vector<std::string>& args, std::string_view faults,
                                         const std::vector<std::pair<std::string, std::string>>& extra_env) const {
    platform::Command cmd = command(args, faults);
    // An extra pair may name a variable that command() also lists in removed_env, as
    // NELK_SESSION_ID does for hook-check. The tests rely on the added value reaching the child
    // all the same.
    for (const auto& pair : extra_env) cmd.env.push_back(pair);
    cmd.stdin_mode = platform::Stdio::Pipe;
    cmd.stdout_mode = platform::Stdio::Pipe;
    // Replaces the Inherit that command() chose, because callers compare the error text in
    // ProgramRun::err.
    cmd.stderr_mode = platform::Stdio::Pipe;
    auto child = platform::Child::start(cmd);
    if (!child) throw std::runtime_error("cannot start nelk: " + platform::describe(child.error()));
    return std::move(child.value());
}

// Input is given only here, so a test can do something between start and complete, as the race
// test does when it sends while hook-check still waits for its payload.
ProgramRun StartedRun::complete(std::string_view input) {
    return test_support::finish_program(child_, "nelk", {.input = std::string(input)});
}

ProgramRun NelkSandbox::run(const std::vector<std::string>& args, std::string_view input, std::string_view faults,
                         const std::vector<std::pair<std::string, std::string>>& extra_env) const {
    return start(args, faults, extra_env).complete(input);
}

// The added line feed is a line ending and not part of the body. Tests that need another ending,
// such as CR LF, call run() themselves.
ProgramRun NelkSandbox::send(std::string_view name, std::string_view body, std::string_view faults) const {
    return run({"send", std::string(name), "racesender"}, std::string(body) + "\n", faults);
}

ProgramRun NelkSandbox::stop(std::string_view name, std::string_view faults) const {
    return run({"stop", std::string(name)}, "", faults);
}

// The session goes in by the environment and the payload by standard input, independently, so that
// a test can make the two disagree.
ProgramRun NelkSandbox::hook_check(const std::string& session_id, std::string_view payload,
                                std::string_view faults) const {
    return run({"hook-check"}, payload, faults, {{"NELK_SESSION_ID", session_id}});
}

StartedRun NelkSandbox::start_hook_check(const std::string& session_id) const {
    return start({"hook-check"}, "", {{"NELK_SESSION_ID", session_id}});
}

// dump() escapes what JSON requires: a session a"b is written as a\"b. Pasting the session in by
// hand would give invalid JSON for the session_quote fault.
std::string NelkSandbox::payload_for(const std::string& session_id) {
    return nlohmann::json{{"session_id", session_id}}.dump();
}

platform::Child NelkSandbox::start_listener(std::string_view name, int pulse_ms, std::string_view faults,
                                            const std::vector<std::pair<std::string, std::string>>& extra_env) const {
    platform::Command cmd =
        command({"poll", std::string(name), "listen", "--setup", "--pulse-interval", std::to_string(pulse_ms)}, faults);
    // Appended after command()'s own pairs, so a repeated name such as QEV_HOME must take its
    // later value for a test to move the state home.
    for (const auto& pair : extra_env) cmd.env.push_back(pair);
    // A defined, empty input: an inherited one may be closed under a test
    // runner.
    cmd.stdin_mode = platform::Stdio::Null;
    cmd.stdout_mode = platform::Stdio::Pipe;
    auto child = platform::Child::start(cmd);
    if (!child) {
        throw std::runtime_error("cannot start the listener: " + platform::describe(child.error()));
    }
    return std::move(child.value());
}

RunningListener NelkSandbox::listen(std::string_view name, int pulse_ms, std::string_view faults,
                                    const std::vector<std::pair<std::string, std::string>>& extra_env) const {
    return RunningListener(start_listener(name, pulse_ms, faults, extra_env));
}

// Polls until info.json holds a string session_id, and returns an empty string if that never
// happens in time. Callers must check for empty.
std::string NelkSandbox::wait_for_session(std::string_view name) const {
    std::string session;
    std::string path = info_path(name);
    (void)eventually([&] {
        auto bytes = platform::read_file(path);
        if (!bytes) return false;
        // With exceptions turned off, malformed or half-written text gives a discarded value,
        // which is no object, so the next check simply tries again. A session_id of 7 is refused
        // there too.
        auto info = nlohmann::json::parse(bytes.value(), nullptr, false);
        if (!info.is_object() || !info.contains("session_id") || !info["session_id"].is_string()) return false;
        session = info["session_id"].get<std::string>();
        return true;
    });
    return session;
}

bool NelkSandbox::becomes_live(std::string_view name) const {
    return eventually([&] { return platform::path_exists(record_path(name)); });
}

// Waits for the record first and the session second, the order in which the listener writes them.
// Faults that leave no string session_id make this throw; tests of those use listen() with
// wait_until_live() instead.
LiveListener NelkSandbox::listen_live(std::string_view name, int pulse_ms, std::string_view faults,
                                      const EnvList& extra_env) const {
    RunningListener listener = listen(name, pulse_ms, faults, extra_env);
    const std::string shown(name);
    if (!becomes_live(name)) throw std::runtime_error("listener " + shown + " never recorded itself");
    std::string session = wait_for_session(name);
    if (session.empty()) throw std::runtime_error("listener " + shown + " never published its session");
    return LiveListener{std::move(listener), std::move(session)};
}

// Throws on a nonzero status, so it suits only sends that must succeed; tests that expect a
// refusal use send() or run().
std::string NelkSandbox::send_token(std::string_view name, std::string_view prefix, std::string_view faults) const {
    std::string token = unique_token(prefix);
    const ProgramRun sent = send(name, token, faults);
    if (sent.status != 0) {
        throw std::runtime_error("send to " + std::string(name) + " ended with status " + std::to_string(sent.status) +
                                 ": " + sent.err);
    }
    return token;
}

ProgramRun NelkSandbox::hook_check_for(const std::string& session_id, std::string_view faults) const {
    return hook_check(session_id, payload_for(session_id), faults);
}

// A failed ASSERT_TRUE returns from this function only. The calling test runs on unless it wraps
// the call in ASSERT_NO_FATAL_FAILURE.
void wait_until_live(const NelkSandbox& sandbox, const std::string& name) {
    ASSERT_TRUE(sandbox.becomes_live(name)) << "listener " << name << " never recorded itself";
}

}  // namespace nelk_test
