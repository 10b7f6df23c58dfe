#pragma once
// Exit statuses of nelk, shared by every command.

namespace nelk {

inline constexpr int status_ok = 0;
// The command could not do its work (no live listener, an I/O error).
inline constexpr int status_failed = 1;
// Unknown command, unknown or missing argument, unknown fault name.
inline constexpr int status_usage = 2;
// send refused by the send_fail fault.
inline constexpr int status_send_refused = 3;

}  // namespace nelk
