#pragma once
// What the check relies on from the tool under test: where it is, how it is
// called, and the environment and files it shares with the check.

#include <string_view>

#include "check/generated/tool_path.hpp"

namespace check {

// Environment given to every call.
inline constexpr std::string_view env_home = "HOME";
inline constexpr std::string_view env_userprofile = "USERPROFILE";
inline constexpr std::string_view env_qev_home = "QEV_HOME";
// Added for hook-check: the session whose pending messages it prints.
inline constexpr std::string_view env_session_id = "NELK_SESSION_ID";

// The tool's state home inside the sandbox home, and where a listener
// records its session: <state home>/nelkery/<listener name>/info.json.
inline constexpr std::string_view state_home_dir = ".qev";
inline constexpr std::string_view listeners_dir = "nelkery";
inline constexpr std::string_view session_file = "info.json";
inline constexpr std::string_view session_id_member = "session_id";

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

}  // namespace check
