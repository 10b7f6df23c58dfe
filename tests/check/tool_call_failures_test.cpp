// How each tool call fails when the tool cannot be started or does not
// take its input, and which failures the stop call swallows.
#include <gtest/gtest.h>

#include "tool_call_support.hpp"

namespace check_test {

namespace {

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
                    "BrokenPipe"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.label); });

}  // namespace

}  // namespace check_test
