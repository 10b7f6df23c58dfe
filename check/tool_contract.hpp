#pragma once
// What the check relies on from the tool under test: where it is, how it is
// called, and the environment and files it shares with the check. The
// tool's authors read it in docs/tool-contract.md, which a test keeps in
// step with these names.

#include <string>
#include <string_view>
#include <vector>

#include "check/generated/tool_path.hpp"

namespace check {

// Environment given to every call.
inline constexpr std::string_view env_home = "HOME";
inline constexpr std::string_view env_userprofile = "USERPROFILE";
inline constexpr std::string_view env_qev_home = "QEV_HOME";
// Added for hook-check: the session whose pending messages it prints.
inline constexpr std::string_view env_session_id = "NELK_SESSION_ID";

// The sandbox home: a new directory in the system's temporary directory,
// named with this prefix, holding the host's settings for the tool.
inline constexpr std::string_view home_prefix = "stream_hook_race-";
inline constexpr std::string_view host_dir = ".claude";
inline constexpr std::string_view host_settings_file = "settings.json";
inline constexpr std::string_view live_agents_file = "LIVE_AGENT_IDS.json";

// The tool's state home inside the sandbox home, and where a listener
// records its session: <state home>/nelkery/<listener name>/info.json.
inline constexpr std::string_view state_home_dir = ".qev";
inline constexpr std::string_view listeners_dir = "nelkery";
inline constexpr std::string_view session_file = "info.json";
inline constexpr std::string_view session_id_member = "session_id";

// The run-unique names (tool_calls.hpp, unique_name): the listener's, and
// the token that marks the message's body.
inline constexpr std::string_view listener_name_prefix = "stream_hook_race";
inline constexpr std::string_view token_prefix = "RACE_TOKEN_";
inline constexpr std::string_view token_name_prefix = "body";

// Calls.
inline constexpr std::string_view cmd_poll = "poll";
inline constexpr std::string_view cmd_listen = "listen";
inline constexpr std::string_view opt_setup = "--setup";
inline constexpr std::string_view opt_pulse_interval = "--pulse-interval";
inline constexpr std::string_view pulse_interval_ms = "10";
inline constexpr std::string_view cmd_send = "send";
inline constexpr std::string_view sender_name = "racesender";
inline constexpr std::string_view cmd_hook_check = "hook-check";
inline constexpr std::string_view cmd_stop = "stop";

// The arguments of each call, given the listener's name.
inline std::vector<std::string> listener_args(std::string_view name) {
    return {std::string(cmd_poll), std::string(name), std::string(cmd_listen), std::string(opt_setup),
            std::string(opt_pulse_interval), std::string(pulse_interval_ms)};
}
inline std::vector<std::string> send_args(std::string_view name) {
    return {std::string(cmd_send), std::string(name), std::string(sender_name)};
}
inline std::vector<std::string> hook_check_args() { return {std::string(cmd_hook_check)}; }
inline std::vector<std::string> stop_args(std::string_view name) { return {std::string(cmd_stop), std::string(name)}; }

}  // namespace check
