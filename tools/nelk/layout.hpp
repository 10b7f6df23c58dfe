#pragma once
// Where nelk keeps its state. Everything lives under QEV_HOME:
//
//   nelkery/<name>/info.json       the listener's session, for hook-check
//                                  and for the host: {"session_id": ...}
//   nelkery/<name>/listener.json   {"pid": N} while a listener runs; its
//                                  absence means no live listener
//   nelkery/<name>/stop            present once stop was asked for
//   nelkery/<name>/doorbell        left by send after queueing: tells the
//                                  listener to look into its inbox
//   nelkery/<name>/staging/        messages being written by send
//   nelkery/<name>/inbox/<id>.msg  pending messages, renamed in whole
//   nelkery/<name>/claimed/<id>.stream, <id>.hook
//                                  messages taken by the listener or by
//                                  hook-check; kept as a delivery record
//
// Listener names are used as directory names on every platform, so they are
// limited to ASCII letters, digits, '.', '_' and '-'. Session ids never name
// a file: they may hold any character.

#include <string>
#include <string_view>

#include "tools/nelk/problem.hpp"

namespace nelk {

struct ListenerPaths {
    std::string dir;
    std::string info;
    std::string record;
    std::string stop_marker;
    std::string doorbell;
    std::string staging;
    std::string inbox;
    std::string claimed;
};

inline constexpr std::string_view state_home_variable = "QEV_HOME";
inline constexpr std::string_view message_suffix = ".msg";

bool is_valid_listener_name(std::string_view name);
// What a call says of a name that is_valid_listener_name refuses.
std::string invalid_listener_name_message(std::string_view name);

// QEV_HOME, or a message saying why it cannot be used.
Outcome<std::string> state_home();

// The path without its last component; empty when it has only one. Both
// separators count, as either may appear on Windows.
std::string parent_path(std::string path);

// Creates the listener's directory, and the state home when it is missing.
// The state home's parent must exist already: a listener that starts after
// its caller has removed the whole home (a caller that gave up on it) must
// not bring the home back.
Outcome<void> create_listener_dir(const std::string& home, const std::string& listener_dir);

// <state home>/nelkery, the parent of every listener's directory.
std::string listeners_root(const std::string& home);

ListenerPaths listener_paths(const std::string& home, std::string_view name);

// The paths of the listener of that name under the state home, or a
// message saying why the home cannot be used (state_home's).
Outcome<ListenerPaths> home_listener_paths(std::string_view name);

}  // namespace nelk
