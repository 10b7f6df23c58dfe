#pragma once
// The child mode of this test binary: relaunched with the variable set, it
// builds the time limits from its environment instead of running tests.

namespace harness_run_test {

inline constexpr const char* child_mode_variable = "HARNESS_RUN_TEST_CHILD_MODE";
inline constexpr const char* make_time_limits_mode = "make_time_limits";
// The child's status when the limits were built without a stop.
inline constexpr int limits_let_through_status = 3;

}  // namespace harness_run_test
