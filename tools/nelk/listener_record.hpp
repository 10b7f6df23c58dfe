#pragma once
// The record of a running listener (listener.json with its process id) and
// the stop marker, shared by the listener, send and stop.

#include <cstdint>
#include <optional>

#include "tools/nelk/layout.hpp"
#include "tools/nelk/problem.hpp"

namespace nelk {

Outcome<void> write_listener_record(const ListenerPaths& paths, std::uint32_t pid);
void remove_listener_record(const ListenerPaths& paths);
// The recorded process id; nothing when there is no readable record.
std::optional<std::uint32_t> read_listener_pid(const ListenerPaths& paths);

Outcome<void> request_stop(const ListenerPaths& paths);
bool stop_requested(const ListenerPaths& paths);
// A marker left by an earlier stop must not end the next listener at once.
void clear_stop_request(const ListenerPaths& paths);

// A listener is live when its record is there, no stop was asked for, and
// its process has not ended.
bool has_live_listener(const ListenerPaths& paths);

}  // namespace nelk
