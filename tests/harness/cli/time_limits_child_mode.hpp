#pragma once
// The child mode of this test binary (time_limits_child_mode.cpp):
// relaunched in it, the binary builds the time limits from its environment
// instead of running tests, and stops with a malformed one as the entry
// does.

namespace cli_test {

inline constexpr const char* make_time_limits_mode = "make_time_limits";
// The child's status when the limits were built without a stop.
inline constexpr int limits_let_through_status = 3;

}  // namespace cli_test
