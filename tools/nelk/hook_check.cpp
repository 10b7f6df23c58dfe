// hook-check: the second delivery path. The host sends {"session_id": ...}
// on standard input and the same id in NELK_SESSION_ID; the two must agree
// before anything is delivered. A hook must never break the host, so every
// problem is a warning on standard error and the status stays 0.
#include "tools/nelk/hook_check.hpp"

#include <nlohmann/json.hpp>
#include <chrono>
#include <optional>

#include "platform/clock.hpp"
#include "platform/env.hpp"
#include "platform/fs.hpp"
#include "tools/nelk/layout.hpp"
#include "tools/nelk/mailbox.hpp"
#include "tools/nelk/session.hpp"
#include "tools/nelk/status.hpp"
#include "tools/nelk/std_streams.hpp"

namespace nelk {

namespace {

constexpr std::string_view session_variable = "NELK_SESSION_ID";

// How long hook-check keeps trying to read the messages it has claimed. It
// runs once, with no later pulse to try again on, and the host waits for
// it; long enough to outlast another process holding the file open.
constexpr std::chrono::milliseconds claimed_read_limit{10'000};

// The session the payload and the environment agree on, or nothing (with a
// warning).
std::optional<std::string> agreed_session(const std::string& payload) {
    platform::EnvVar from_env = platform::get_env(session_variable);
    if (!from_env.is_set()) {
        report("hook-check: " + std::string(session_variable) + " is not set; nothing delivered");
        return std::nullopt;
    }
    nlohmann::json parsed = nlohmann::json::parse(payload, nullptr, false);
    if (parsed.is_discarded()) {
        report("hook-check: the payload is not valid JSON; nothing delivered");
        return std::nullopt;
    }
    auto member = parsed.is_object() ? parsed.find("session_id") : parsed.end();
    if (!parsed.is_object() || member == parsed.end() || !member->is_string()) {
        report("hook-check: the payload has no string \"session_id\"; nothing delivered");
        return std::nullopt;
    }
    if (member->get<std::string>() != from_env.value) {
        report("hook-check: the payload's session differs from " + std::string(session_variable) +
               "; nothing delivered");
        return std::nullopt;
    }
    return from_env.value;
}

// The listener whose info.json carries the session.
std::optional<ListenerPaths> find_session(const std::string& home, const std::string& session_id) {
    auto names = platform::list_directory(listeners_root(home));
    if (!names) return std::nullopt;
    for (const std::string& name : names.value()) {
        if (!is_valid_listener_name(name)) continue;
        ListenerPaths paths = listener_paths(home, name);
        if (read_session_id(paths.info) == session_id) return paths;
    }
    return std::nullopt;
}

void print(const Message& message) {
    // A reader that went away loses nothing we could still save; the status
    // stays 0 either way.
    (void)write_stdout(delivery_line(message) + "\n");
}

}  // namespace

int run_hook_check(const std::vector<std::string>& args, const Faults& faults) {
    if (!args.empty()) {
        report("usage: nelk hook-check (no arguments; the session comes from NELK_SESSION_ID)");
        return status_usage;
    }
    std::string payload = read_all_stdin();
    if (faults.has(Fault::HookExit1)) {
        report("hook-check: failing (injected fault)");
        return status_failed;
    }
    std::optional<std::string> session_id = agreed_session(payload);
    if (!session_id) return status_ok;
    if (faults.has(Fault::Neither) || faults.has(Fault::AfterStop)) return status_ok;

    auto home = state_home();
    if (!home) {
        report("hook-check: " + home.error().message + "; nothing delivered");
        return status_ok;
    }
    std::optional<ListenerPaths> paths = find_session(home.value(), *session_id);
    if (!paths) return status_ok;

    if (faults.has(Fault::Both)) {
        for (const Message& message : peek_pending_and_streamed(*paths)) print(message);
        return status_ok;
    }
    if (faults.has(Fault::CheckThenClaim)) {
        // Printed first, removed afterwards: nothing keeps the listener
        // from printing the same message meanwhile.
        for (const std::string& id : pending_ids(*paths)) {
            if (std::optional<Message> message = read_pending(*paths, id)) {
                print(*message);
                remove_pending(*paths, id);
            }
        }
        return status_ok;
    }
    const auto read_deadline = platform::monotonic_now() + claimed_read_limit;
    for (const std::string& id : pending_ids(*paths)) {
        if (claim_message(*paths, id, DeliveryPath::Hook) != ClaimResult::Claimed) continue;
        // The message is ours alone now: nobody else will deliver it.
        Outcome<Message> message = read_claimed_patiently(*paths, id, DeliveryPath::Hook, read_deadline);
        if (!message) {
            report("hook-check: " + message.error().message + "; giving it up");
            continue;
        }
        print(message.value());
    }
    return status_ok;
}

}  // namespace nelk
