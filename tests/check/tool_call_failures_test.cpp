// How each tool call fails when the tool cannot be started or does not
// take its input, and which failures the stop call swallows.
#include <gtest/gtest.h>

#include "tool_call_support.hpp"

namespace check_test {

namespace {

using namespace std::chrono_literals;

// Above any pipe's buffer here (64 KiB on Linux), below the size of one
// environment variable (the session id goes into NELK_SESSION_ID too).
constexpr std::size_t beyond_pipe = 100'000;

const std::string unwrapped_error = "called `unwrap` on an error result: ";

class CheckToolCallFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CheckToolCallFailure, EndsWithTheStepsMessage) {
    expect_as_listed(GetParam(), failure_of(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    StandIns, CheckToolCallFailure,
    ::testing::Values(
        FailureCase{"listener_not_startable", Call::Listener, StandIn::Missing, 0, "spawn failed: ", "NotFound"},
        FailureCase{"hook_check_not_startable", Call::HookCheck, StandIn::Missing, 1, "spawn hook-check failed: ",
                    "NotFound"},
        FailureCase{"send_not_startable", Call::Send, StandIn::Missing, 1, "spawn send failed: ", "NotFound"},
        FailureCase{"stop_not_startable_is_ignored", Call::Stop, StandIn::Missing, 0, ""},
        FailureCase{"stop_failing_is_ignored", Call::Stop, StandIn::Probe, 0, ""},
        FailureCase{"hook_check_input_not_read", Call::HookCheck, StandIn::Probe, beyond_pipe, unwrapped_error,
                    "BrokenPipe"},
        FailureCase{"send_input_not_read", Call::Send, StandIn::Probe, beyond_pipe, "write to deliver stdin failed: ",
                    "BrokenPipe"},
        // The tool leaves a helper behind that holds the call's output until
        // the home is gone, after the call: only the bound ends the wait.
        // What the call wrote by then depends on how fast it started, so
        // only the step is checked.
        FailureCase{"hook_check_output_held", Call::HookCheck, StandIn::Tool, 8,
                    "hook-check must end within 300 ms; stderr: ", "", "hook_daemon", 300ms},
        FailureCase{"send_output_held", Call::Send, StandIn::Tool, 8, "send must end within 300 ms; stderr: ", "",
                    "send_daemon", 300ms},
        FailureCase{"stop_output_held_is_ignored", Call::Stop, StandIn::Tool, 0, "", "", "stop_daemon", 300ms}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

}  // namespace

}  // namespace check_test
